#pragma once

#include "controls/FrameColour.h"
#include "controls/Pictures.h"

#include <QtGlobal>

#include <array>
#include <cstddef>
#include <optional>

// One table for the frame colours: for each colour its menu item, its picture and the number
// stored for it. The options menu builds its six items from it and the uptime window its six
// picture holders, so it lives below both.
namespace FrameColourTable {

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
inline constexpr std::array<Row, frameColourCount> rows{{
    {FrameColour::Silver, "MnuSilver", "Silver", Pictures::Name::frameSilver, 6},
    {FrameColour::Black, "MnuBlack", "Black", Pictures::Name::frameBlack, 1},
    {FrameColour::Red, "MnuRed", "Red", Pictures::Name::frameRed, 2},
    {FrameColour::Green, "MnuGreen", "Green", Pictures::Name::frameGreen, 3},
    {FrameColour::Blue, "MnuBlue", "Blue", Pictures::Name::frameBlue, 4},
    {FrameColour::Yellow, "MnuYellow", "Yellow", Pictures::Name::frameYellow, 5},
}};

// The number that restores silver besides silver's own; written only for the frame's first copy.
constexpr qint16 ownCopyNumber = 0;

// Where a colour's row, item or holder stands in anything indexed as the table.
constexpr std::size_t indexOf(FrameColour colour) { return std::size_t(colour); }

// The colour that a stored number restores; none for a number that is no colour's.
std::optional<FrameColour> fromStoredNumber(qint16 number);

} // namespace FrameColourTable
