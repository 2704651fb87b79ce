#pragma once

#include "controls/Pictures.h"
#include "uptime/FrameColour.h"

#include <QtGlobal>

#include <array>
#include <optional>

class PictureBox;
class QAction;

// The frame behind the uptime text, in one of six colours. The frame colour has no variable of
// its own: it is the picture the frame (Image1) shows, which is one holder's picture object or
// the frame's own first copy of silver, kept in step with the check marks of the menu's six
// frame items. One table says, for each colour, its menu item, its picture and the number stored
// for it; this class makes the six picture holders, shows a colour on the frame, maps the stored
// number both ways and keeps the six items a radio group.
class FrameColours
{
public:
    struct Row
    {
        FrameColour colour;
        const char *itemName; // the menu item
        const char *caption;  // its text in the menu
        Pictures::Name picture;
        // Written at shutdown, read back at startup. It also orders the holders: the colour of
        // number n is held by Image(7 + n), the n-th from the top.
        qint16 storedNumber;
    };

    // In menu order, which is the order CheckedCheck visits the items in.
    static constexpr std::array<Row, frameColourCount> table{{
        {FrameColour::Silver, "MnuSilver", "Silver", Pictures::Name::frameSilver, 6},
        {FrameColour::Black, "MnuBlack", "Black", Pictures::Name::frameBlack, 1},
        {FrameColour::Red, "MnuRed", "Red", Pictures::Name::frameRed, 2},
        {FrameColour::Green, "MnuGreen", "Green", Pictures::Name::frameGreen, 3},
        {FrameColour::Blue, "MnuBlue", "Blue", Pictures::Name::frameBlue, 4},
        {FrameColour::Yellow, "MnuYellow", "Yellow", Pictures::Name::frameYellow, 5},
    }};
    // The number that restores silver besides silver's own; written only for the first copy.
    static constexpr qint16 frameOwnCopyNumber = 0;

    // The menu's six items, indexed as the table.
    using Items = std::array<QAction *, frameColourCount>;

    static QAction *itemOf(const Items &items, FrameColour colour) { return items[indexOf(colour)]; }

    // The colour that a stored number restores; none for a number that is no colour's.
    static std::optional<FrameColour> fromStoredNumber(qint16 number);

    // Makes the six holders, out of sight below the window and drawn under `frame`.
    explicit FrameColours(PictureBox *frame);

    // The frame shows the very picture object of the colour's holder.
    void show(FrameColour colour);
    // The number of the holder whose picture the frame shows, or frameOwnCopyNumber.
    qint16 storedNumber() const;

    // A click on a frame item: its colour is shown unless it was checked already, and it alone
    // keeps its mark (a checked item cannot be unchecked from the menu).
    void choose(const Items &items, FrameColour colour, bool wasChecked);
    // Visits the items in menu order, and for each one checked then unchecks the others: the
    // first checked one wins. The picture stays as it is.
    static void keepFirstChecked(const Items &items);

private:
    static constexpr std::size_t indexOf(FrameColour colour) { return std::size_t(colour); }
    static void checkOnly(const Items &items, std::size_t keep);

    PictureBox *m_frame;
    std::array<PictureBox *, frameColourCount> m_holders{}; // Image8 … Image13, indexed as the table
};
