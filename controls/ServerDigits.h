#pragma once

#include <QImage>
#include <QList>
#include <QObject>
#include <QRect>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <utility>

#include "controls/DigitCells.h"

class QLabel;
class ServerCanvas;

// The digits of a label shown by the X server instead of repainted by the toolkit. Why: a tick
// repainted through the toolkit costs the idle gadget about twice xclock's CPU (26.3 ms a minute
// against 13.8), nearly all of it the toolkit's repaint path touched anew after each sleep;
// with the server copying each changed digit from pictures it keeps, the gadget idles at
// 0.87–1.00 × xclock (12.1 ms a minute against 13.9 in the last full run). The figures, and how
// they were measured, are in bench/README.md ("The floor under the repaint, and the digits drawn
// by the server").
//
// How: once for a look (font, colours, size, scale, the text's length) the label's window paints
// the label's place once per digit at every digit place (DigitCells), and the picture goes to
// the server behind a canvas over the label (ServerCanvas); a tick that changes only digits then
// sends one small copy a changed column. Any repaint the toolkit makes of the label makes the
// picture anew after it; a hidden, moved or resized label or a new font drops the canvas at
// once. Where the server cannot show the toolkit's pixels exactly, or refuses any request, the
// canvas goes and the label paints as the toolkit does, for good for that look.
// VIRELTA_NO_SERVER_PICTURES=1 keeps the toolkit's repaint throughout.
class ServerDigits : public QObject
{
    Q_OBJECT

public:
    // A digit place of the label's text: its character, and the device-pixel columns of the
    // label any of the ten digits' glyphs can reach there.
    struct Place
    {
        qsizetype index = 0;
        std::pair<int, int> reach;
    };

    // What the label tells of its own drawing, asked while the pictures are made.
    struct Drawing
    {
        // Whether the label draws this text itself (and so can swap its digits).
        std::function<bool(const QString &text)> drawsText;
        // The digit places of the label's text, in order; empty where a digit's glyph cannot
        // take another's place at one of them.
        std::function<QList<Place>()> places;
        // From now on the label paints this text (its own with other digits) instead of its
        // own, or its own again for an empty one; false where it cannot.
        std::function<bool(const QString &text)> paintInstead;
    };

    ServerDigits(QLabel *label, Drawing drawing);
    ~ServerDigits() override;

    // The hooks the label calls.
    // The toolkit painted the label (shown, a new colour, look or text length): the pictures
    // are made anew from it once the paint is done.
    void painted();
    // Hidden, moved or resized, a new font, a text the label does not draw itself: the canvas
    // goes at once, so that the server never shows it over pixels it no longer fits.
    void drop();
    // The label's text is about to change from `from` to `to`: whether the server showed the
    // change, so that the label need not repaint.
    bool show(const QString &from, const QString &to);

private:
    QString look() const;
    QRect deviceArea() const;
    bool fitsWindow() const;
    bool coveredByOthers() const;
    QImage drawnWith(const QString &text);
    std::optional<DigitCells> drawCells(const QList<Place> &places);
    void make();
    void refuse(const QString &look);
    void showColumn(const QString &text, const DigitCells::Column &column);
    void showAll();

    QLabel *m_label;
    Drawing m_drawing;
    std::unique_ptr<ServerCanvas> m_canvas;
    std::unique_ptr<DigitCells> m_cells;
    // Per digit place, its character in the text.
    QList<qsizetype> m_places;
    // While the pictures are drawn, the label's paints are ours, not the toolkit's.
    bool m_rendering = false;
    bool m_asked = false;
    // The look for which the server's digits could not be made or were refused, so as not to
    // try again each tick.
    QString m_noServerDigitsFor;
};
