/*
 * Builds the window's child controls in one pass and returns plain pointers to them. Each control
 * is a child of the given window, which deletes it, so the returned struct owns nothing. Creation
 * order sets the drawing order, and the places are fixed in twips; Layouts later changes the
 * places of both labels and the time's font.
 */
#include "uptime/FormZorvikControls.h"

#include "app/ColorRef.h"
#include "app/JapaneseUi.h"
#include "app/Twips.h"
#include "controls/LampButton.h"
#include "controls/PanelLabel.h"
#include "controls/PictureBox.h"
#include "controls/Pictures.h"
#include "controls/SingleLineBorder.h"
#include "controls/TickerLabel.h"
#include "controls/WidgetColour.h"

namespace {

// Spans 260 to 590 from the top, inside the panel's 135 to 595, with the same left edge and width.
constexpr TwipsRect label2Place{380, 260, 2010, 330};
constexpr TwipsRect label1Place{380, 135, 2010, 460};
// Tops of 855 and 1350 put the four lamp-picture holders below the plate, which is 780 high, so a
// window of the plate's size cuts them off.
constexpr TwipsRect image7Place{2385, 1350, 225, 480};
constexpr TwipsRect image6Place{2385, 855, 225, 480};
constexpr TwipsRect image5Place{2385, 135, 225, 480};
constexpr TwipsRect image4Place{90, 1350, 225, 480};
constexpr TwipsRect image3Place{90, 855, 225, 480};
constexpr TwipsRect image2Place{135, 135, 225, 480};
constexpr TwipsRect image1Place{0, 0, 2790, 780};

constexpr double label2FontPoints = 12;

// Extra constructor arguments go before the parent, which is how LampButton gets its Kind; plain
// boxes pass none.
template <typename Box = PictureBox, typename... Args>
Box *makePictureBox(QWidget *parent, const char *name, const TwipsRect &r, Pictures::Name picture, bool stretch,
                    Args... args)
{
    auto *box = new Box(args..., parent);
    box->setObjectName(QString::fromLatin1(name));
    Twips::place(box, r);
    box->setPicture(Pictures::load(picture));
    box->setStretch(stretch);
    return box;
}

} // namespace

FormZorvikControls FormZorvikControls::create(QWidget *window)
{
    using Pictures::Name;
    FormZorvikControls c{};
    // Created back to front: a later sibling is drawn over an earlier one. The frame's own
    // silver picture is a different object from the Silver holder's.
    c.Image1 = makePictureBox(window, "Image1", image1Place, Name::frameSilver, true);
    c.Image2 = makePictureBox<LampButton>(window, "Image2", image2Place, Name::lampUnlit, true, LampButton::Kind::push);
    c.Image3 = makePictureBox(window, "Image3", image3Place, Name::lampLit, false);
    c.Image4 = makePictureBox(window, "Image4", image4Place, Name::lampUnlit, false);
    c.Image5 =
        makePictureBox<LampButton>(window, "Image5", image5Place, Name::lampUnlit, true, LampButton::Kind::toggle);
    c.Image6 = makePictureBox(window, "Image6", image6Place, Name::lampLit, false);
    c.Image7 = makePictureBox(window, "Image7", image7Place, Name::lampUnlit, false);
    c.Image2->setAccessibleName(QStringLiteral("オプション"));
    c.Image5->setAccessibleName(QStringLiteral("常に手前に表示"));

    c.Label1 = new PanelLabel(window);
    c.Label1->setObjectName(QStringLiteral("Label1"));
    Twips::place(c.Label1, label1Place);
    SingleLineBorder::apply(c.Label1);
    // A plain child widget fills itself with its Window colour only when this is on; the black set
    // below depends on it.
    c.Label1->setAutoFillBackground(true);
    WidgetColour::set(c.Label1, QPalette::Window, ColorRef::black);

    c.Label2 = new TickerLabel(QStringLiteral("label2"), window);
    c.Label2->setObjectName(QStringLiteral("Label2"));
    Twips::place(c.Label2, label2Place);
    c.Label2->setAlignment(Qt::AlignCenter);
    // A negative indent, QLabel's default, would add space beside the text once the label has a
    // frame.
    c.Label2->setIndent(0);
    c.Label2->setMargin(0);
    c.Label2->setTextFormat(Qt::PlainText);
    QFont font = JapaneseUi::font(JapaneseUi::minchoFamily, label2FontPoints);
    font.setBold(true);
    c.Label2->setFont(font);
    WidgetColour::set(c.Label2, QPalette::WindowText, ColorRef::darkYellow);
    return c;
}
