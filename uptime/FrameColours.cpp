/*
 * Loads the six frame pictures once into out-of-sight holders, so that a colour change just hands
 * a loaded picture to the frame. The frame needs its size and parent beforehand, since the holders
 * take both from it.
 */
#include "uptime/FrameColours.h"

#include "app/Twips.h"
#include "controls/FrameColourTable.h"
#include "controls/PictureBox.h"

namespace {

// The holders stand in a column below the frame, one frame height apart; none is ever seen.
constexpr int holderLeft = 105;
constexpr int firstHolderTop = 2100;
constexpr int holderStep = 735;
constexpr int firstHolderImageNumber = 8;

} // namespace

FrameColours::FrameColours(PictureBox *frame)
    : m_frame(frame)
{
    const QSize size = frame->size();
    for (std::size_t i = 0; i < FrameColourTable::rows.size(); ++i) {
        const FrameColourTable::Row &row = FrameColourTable::rows[i];
        // Stored number 3, for example, gives 2: the holder is Image10 and its top is 2100 + 2 *
        // 735 = 3570 twips.
        const int fromTop = row.storedNumber - 1;
        auto *holder = new PictureBox(frame->parentWidget());
        holder->setObjectName(QStringLiteral("Image%1").arg(firstHolderImageNumber + fromTop));
        holder->setGeometry(QRect(Twips::toPixels(holderLeft, firstHolderTop + fromTop * holderStep), size));
        holder->setPicture(Pictures::load(row.picture));
        holder->stackUnder(frame);
        m_holders[i] = holder;
    }
}

void FrameColours::show(FrameColour colour)
{
    m_frame->setPicture(m_holders[FrameColourTable::indexOf(colour)]->picture());
}
