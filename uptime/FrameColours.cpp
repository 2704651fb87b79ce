#include "uptime/FrameColours.h"

#include "app/Twips.h"
#include "controls/PictureBox.h"

#include <QAction>

namespace {

// The holders stand in a column below the frame, one frame height apart; none is ever seen.
constexpr int holderLeft = 105;
constexpr int firstHolderTop = 2100;
constexpr int holderStep = 735;
constexpr int firstHolderImageNumber = 8;

// The table is indexed by colour wherever the items or holders are.
constexpr bool tableInColourOrder()
{
    for (std::size_t i = 0; i < FrameColours::table.size(); ++i) {
        if (std::size_t(FrameColours::table[i].colour) != i)
            return false;
    }
    return true;
}
static_assert(tableInColourOrder(), "FrameColours::table must list the colours in FrameColour's order");

} // namespace

std::optional<FrameColour> FrameColours::fromStoredNumber(qint16 number)
{
    if (number == frameOwnCopyNumber)
        return FrameColour::Silver;
    for (const Row &row : table) {
        if (row.storedNumber == number)
            return row.colour;
    }
    return std::nullopt;
}

FrameColours::FrameColours(PictureBox *frame)
    : m_frame(frame)
{
    const QSize size = frame->size();
    for (std::size_t i = 0; i < table.size(); ++i) {
        const int fromTop = table[i].storedNumber - 1;
        auto *holder = new PictureBox(frame->parentWidget());
        holder->setObjectName(QStringLiteral("Image%1").arg(firstHolderImageNumber + fromTop));
        holder->setGeometry(QRect(Twips::toPixels(holderLeft, firstHolderTop + fromTop * holderStep), size));
        holder->setPicture(Pictures::load(table[i].picture));
        holder->stackUnder(frame);
        m_holders[i] = holder;
    }
}

void FrameColours::show(FrameColour colour)
{
    m_frame->setPicture(m_holders[indexOf(colour)]->picture());
}

qint16 FrameColours::storedNumber() const
{
    // Each holder has a picture object of its own, so at most one matches.
    for (std::size_t i = 0; i < table.size(); ++i) {
        if (m_frame->picture() == m_holders[i]->picture())
            return table[i].storedNumber;
    }
    return frameOwnCopyNumber;
}

void FrameColours::choose(const Items &items, FrameColour colour, bool wasChecked)
{
    if (!wasChecked)
        show(colour);
    checkOnly(items, indexOf(colour));
}

void FrameColours::keepFirstChecked(const Items &items)
{
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (items[i]->isChecked())
            checkOnly(items, i);
    }
}

void FrameColours::checkOnly(const Items &items, std::size_t keep)
{
    items[keep]->setChecked(true);
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (i != keep)
            items[i]->setChecked(false);
    }
}
