#include "uptime/FrameColourChoice.h"

#include "controls/FrameColourTable.h"

FrameColourChoice::FrameColourChoice(PictureBox *frame)
    : m_picture(frame)
{
}

void FrameColourChoice::restore(qint16 storedNumber)
{
    if (const std::optional<FrameColour> colour = FrameColourTable::fromStoredNumber(storedNumber))
        choose(*colour);
}

void FrameColourChoice::choose(FrameColour colour)
{
    if (colour == m_colour)
        return;
    m_picture.show(colour);
    m_colour = colour;
}

void FrameColourChoice::settle(std::optional<FrameColour> firstChecked)
{
    m_colour = firstChecked;
}

qint16 FrameColourChoice::storedNumber() const
{
    // With no colour chosen the frame still shows its first silver copy, which has a number of
    // its own; silver chosen is silver's holder.
    if (!m_colour)
        return FrameColourTable::ownCopyNumber;
    return FrameColourTable::rows[FrameColourTable::indexOf(*m_colour)].storedNumber;
}
