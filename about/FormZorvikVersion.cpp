/*
 * Builds and runs a modal about box whose layout is kept in twips and turned into pixels as each
 * control is placed. The constructor creates all the controls with starting colours; showAbout()
 * then applies the caller's colours, has load() size and centre the box, and blocks in exec(). The
 * colour setters and load() use the control pointers directly, so they may run only once the
 * controls exist. Clicking OK ends exec(), which lets showAbout() return.
 */
#include "about/FormZorvikVersion.h"

#include "app/AppTitle.h"
#include "app/Int16.h"
#include "app/JapaneseUi.h"
#include "app/Twips.h"
#include "controls/PictureBox.h"
#include "controls/Pictures.h"
#include "controls/SingleLineBorder.h"
#include "controls/WidgetColour.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

namespace {

// Left, top, width, height: at 15 twips to a pixel this is a 57 × 22 pixel button at (336, 126).
constexpr TwipsRect command1Place{5040, 1890, 855, 330};
constexpr TwipsRect label5Place{405, 525, 5550, 465};
constexpr TwipsRect label2Place{1260, 1050, 3915, 600};
constexpr TwipsRect label4Place{1995, 1890, 3330, 405};
constexpr TwipsRect label3Place{840, 1575, 4305, 405};
constexpr TwipsRect label1Place{420, 420, 5580, 2010};
// 430 × 186 pixels; load() takes the size of the whole box from this control.
constexpr TwipsRect image1Place{0, 0, 6450, 2790};

// Font sizes are in points, 20 twips each: 14.25 points is 285 twips, within the button's height
// of 330.
constexpr double command1FontPoints = 14.25;
constexpr double label5FontPoints = 18;
constexpr double label2FontPoints = 20.25;
constexpr double noticeFontPoints = 15.75;

const QString versionText = QStringLiteral("Version 1.1");
// The maker's notice.
const QString noticeLine1 = QStringLiteral("Virelta プロジェクト");
const QString noticeLine2 = QStringLiteral("どうぞご自由に");

QLabel *makeCaption(QWidget *parent, const char *name, const QString &caption, const TwipsRect &r,
                    const QFont &font)
{
    // Without a filled background a label is transparent over the plate.
    auto *label = new QLabel(caption, parent);
    label->setObjectName(QString::fromLatin1(name));
    // Plain text keeps QLabel from guessing at markup in a caption.
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    label->setFont(font);
    Twips::place(label, r);
    return label;
}

} // namespace

void FormZorvikVersion::showAbout(QWidget *owner, ColorRef::Value panelColour, ColorRef::Value textColour,
                                  const Platform &platform)
{
    // Lives on the stack, so it is destroyed with its controls on return, before its parent could
    // delete it.
    FormZorvikVersion box(owner, platform);
    // Replaces the teal and white that createControls() put in.
    box.setPanelColour(panelColour);
    box.setTextColours(textColour);
    box.load();
    platform.stacking.hideFromTaskbar(&box);
    box.exec();
}

FormZorvikVersion::FormZorvikVersion(QWidget *owner, const Platform &platform)
    // A child dialog of the uptime window stays above it, even when that window is kept on top.
    : QDialog(owner, Qt::Dialog | Qt::FramelessWindowHint)
    , m_platform(platform)
{
    setObjectName(QStringLiteral("FormZorvikVersion"));
    setWindowTitle(QStringLiteral("Form1"));
    setModal(true);
    createControls();
}

void FormZorvikVersion::createControls()
{
    // Created back to front: a later sibling is drawn over an earlier one.
    m_Image1 = new PictureBox(this);
    m_Image1->setObjectName(QStringLiteral("Image1"));
    Twips::place(m_Image1, image1Place);
    m_Image1->setStretch(true);
    m_Image1->setPicture(Pictures::load(Pictures::Name::aboutPlate));

    m_Label1 = new QLabel(this);
    m_Label1->setObjectName(QStringLiteral("Label1"));
    Twips::place(m_Label1, label1Place);
    SingleLineBorder::apply(m_Label1);
    // The panel colour is a palette entry, painted only because the label fills its own
    // background.
    m_Label1->setAutoFillBackground(true);
    setPanelColour(ColorRef::teal);

    const QFont notice = JapaneseUi::font(JapaneseUi::proportionalGothicFamily, noticeFontPoints);
    m_Label3 = makeCaption(this, "Label3", noticeLine1, label3Place, notice);
    m_Label4 = makeCaption(this, "Label4", noticeLine2, label4Place, notice);

    QFont version = JapaneseUi::font(JapaneseUi::proportionalGothicFamily, label2FontPoints);
    version.setBold(true);
    version.setItalic(true);
    m_Label2 = makeCaption(this, "Label2", versionText, label2Place, version);
    WidgetColour::set(m_Label2, QPalette::WindowText, ColorRef::red);

    m_Label5 = makeCaption(this, "Label5", appTitle(), label5Place, JapaneseUi::font(JapaneseUi::minchoFamily, label5FontPoints));
    // Has to follow the creation of labels 3, 4 and 5, which it recolours; the version label keeps
    // its red.
    setTextColours(ColorRef::white);

    m_Command1 = new QPushButton(QStringLiteral("OK"), this);
    m_Command1->setObjectName(QStringLiteral("Command1"));
    m_Command1->setFont(JapaneseUi::font(JapaneseUi::proportionalMinchoFamily, command1FontPoints));
    // Lets Enter press OK from the dialog.
    m_Command1->setDefault(true);
    Twips::place(m_Command1, command1Place);
    connect(m_Command1, &QPushButton::clicked, this, &FormZorvikVersion::onCommand1Click);
}

void FormZorvikVersion::load()
{
    m_Image1->move(0, 0);
    // Must come before the centring below, which reads width() and height().
    setFixedSize(m_Image1->size());

    // Centred in twips, as the rest of the layout, on the primary screen wherever it starts; a
    // large desktop may go past 16 bits.
    const QRect screen = m_platform.screens.primaryGeometry();
    // On a 1920 pixel wide screen starting at 0: (28800 - 6450) / 2 = 11175 twips, or 745 pixels.
    const qint64 left = Int16::round(Twips::fromPixels(screen.left())
                                     + (Twips::fromPixels(screen.width()) - Twips::fromPixels(width())) / 2);
    const qint64 top = Int16::round(Twips::fromPixels(screen.top())
                                    + (Twips::fromPixels(screen.height()) - Twips::fromPixels(height())) / 2);
    move(Twips::toPixels(double(left), double(top)));
}

void FormZorvikVersion::keyPressEvent(QKeyEvent *event)
{
    // Only OK closes the box; a dialog would take Escape as Cancel.
    if (event->matches(QKeySequence::Cancel)) {
        event->accept();
        return;
    }
    // Other keys keep the dialog's usual handling, Enter for the default button included.
    QDialog::keyPressEvent(event);
}

void FormZorvikVersion::setPanelColour(ColorRef::Value colour)
{
    WidgetColour::set(m_Label1, QPalette::Window, colour);
}

void FormZorvikVersion::setTextColours(ColorRef::Value colour)
{
    for (QLabel *label : {m_Label3, m_Label4, m_Label5})
        WidgetColour::set(label, QPalette::WindowText, colour);
}

void FormZorvikVersion::onCommand1Click()
{
    // Hides the box and ends the exec() loop in showAbout(), which ignores the result code.
    accept();
}
