#include "platform/MessageBox.h"

#include <QGridLayout>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>

namespace {

QMessageBox::Icon iconOf(int style)
{
    switch (style & 0x70) {
    case 16: return QMessageBox::Critical;
    case MessageBoxStyle::iconQuestion: return QMessageBox::Question;
    case MessageBoxStyle::iconExclamation: return QMessageBox::Warning;
    case 64: return QMessageBox::Information;
    default: return QMessageBox::NoIcon;
    }
}

// Room for the window manager's buttons and margins beside the caption.
constexpr int titleBarAllowance = 110;

// A short text makes a narrow box, and the window manager then cuts the caption short; the
// box is widened until its caption shows whole.
void fitCaption(QMessageBox &box, const QString &caption)
{
    auto *grid = qobject_cast<QGridLayout *>(box.layout());
    if (!grid)
        return;
    const int wanted = box.fontMetrics().horizontalAdvance(caption) + titleBarAllowance;
    grid->addItem(new QSpacerItem(wanted, 0, QSizePolicy::Minimum, QSizePolicy::Fixed), grid->rowCount(), 0, 1,
                  grid->columnCount());
}

void centreOnScreen(QMessageBox &box, QWidget *owner)
{
    box.adjustSize();
    if (QScreen *screen = owner ? owner->screen() : QGuiApplication::primaryScreen())
        box.move(screen->geometry().center() - box.rect().center());
}

} // namespace

int QtMessageBox::show(QWidget *owner, const QString &text, int style, const QString &caption)
{
    QMessageBox box(iconOf(style), caption, text, QMessageBox::NoButton, owner);
    // The box belongs to the gadget, which keeps no taskbar entry of its own; it stays above it.
    box.setWindowModality(Qt::ApplicationModal);
    // A screen reader may reach the focused button before it reads the text; the box's and
    // the buttons' description keep the text where a where-am-I on either finds it.
    box.setAccessibleDescription(text);

    int result = MessageBoxResult::ok;
    if ((style & 0x7) == MessageBoxStyle::yesNo) {
        QPushButton *yes = box.addButton(QStringLiteral("はい(&Y)"), QMessageBox::YesRole);
        QPushButton *no = box.addButton(QStringLiteral("いいえ(&N)"), QMessageBox::NoRole);
        yes->setAccessibleDescription(text);
        no->setAccessibleDescription(text);
        box.setDefaultButton((style & 0x300) == MessageBoxStyle::defaultButton2 ? no : yes);
        box.setEscapeButton(no);
        fitCaption(box, caption);
        centreOnScreen(box, owner);
        box.exec();
        result = box.clickedButton() == yes ? MessageBoxResult::yes : MessageBoxResult::no;
    } else {
        QPushButton *ok = box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
        ok->setAccessibleDescription(text);
        box.setDefaultButton(ok);
        box.setEscapeButton(ok);
        fitCaption(box, caption);
        centreOnScreen(box, owner);
        box.exec();
    }
    return result;
}
