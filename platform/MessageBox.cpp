#include "platform/MessageBox.h"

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

} // namespace

int QtMessageBox::show(QWidget *owner, const QString &text, int style, const QString &caption)
{
    QMessageBox box(iconOf(style), caption, text, QMessageBox::NoButton, owner);
    // The box belongs to the gadget, which keeps no taskbar entry of its own; it stays above it.
    box.setWindowModality(Qt::ApplicationModal);

    int result = MessageBoxResult::ok;
    if ((style & 0x7) == MessageBoxStyle::yesNo) {
        QPushButton *yes = box.addButton(QStringLiteral("はい(&Y)"), QMessageBox::YesRole);
        QPushButton *no = box.addButton(QStringLiteral("いいえ(&N)"), QMessageBox::NoRole);
        box.setDefaultButton((style & 0x300) == MessageBoxStyle::defaultButton2 ? no : yes);
        box.setEscapeButton(no);
        box.adjustSize();
        if (QScreen *screen = owner ? owner->screen() : QGuiApplication::primaryScreen())
            box.move(screen->geometry().center() - box.rect().center());
        box.exec();
        result = box.clickedButton() == yes ? MessageBoxResult::yes : MessageBoxResult::no;
    } else {
        QPushButton *ok = box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
        box.setDefaultButton(ok);
        box.setEscapeButton(ok);
        box.adjustSize();
        if (QScreen *screen = owner ? owner->screen() : QGuiApplication::primaryScreen())
            box.move(screen->geometry().center() - box.rect().center());
        box.exec();
    }
    return result;
}
