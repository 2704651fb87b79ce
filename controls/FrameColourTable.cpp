#include "controls/FrameColourTable.h"

namespace FrameColourTable {

namespace {

// The table is indexed by colour wherever the items or holders are.
constexpr bool inColourOrder()
{
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (indexOf(rows[i].colour) != i)
            return false;
    }
    return true;
}
static_assert(inColourOrder(), "FrameColourTable::rows must list the colours in FrameColour's order");

} // namespace

std::optional<FrameColour> fromStoredNumber(qint16 number)
{
    if (number == ownCopyNumber)
        return FrameColour::Silver;
    for (const Row &row : rows) {
        if (row.storedNumber == number)
            return row.colour;
    }
    return std::nullopt;
}

} // namespace FrameColourTable
