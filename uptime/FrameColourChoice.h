#pragma once

#include "controls/FrameColour.h"
#include "uptime/FrameColours.h"

#include <QtGlobal>

#include <optional>

class PictureBox;

// The frame colour: the one place that keeps which colour is chosen. The frame's picture
// (FrameColours) follows each choice, the options menu's marks are drawn from colour(), and the
// number stored at the close is worked out from it. There is no colour after a stored number
// that is no colour's, until one is chosen: the frame keeps its own silver copy meanwhile, and
// the close stores FrameColourTable::ownCopyNumber for it.
class FrameColourChoice
{
public:
    // Makes the frame's six picture holders below `frame`.
    explicit FrameColourChoice(PictureBox *frame);

    std::optional<FrameColour> colour() const { return m_colour; }

    // Startup: the colour a stored number restores; a number that is no colour's changes nothing.
    void restore(qint16 storedNumber);
    // A frame item's click. Choosing the colour already chosen changes nothing.
    void choose(FrameColour colour);
    // Marks set from outside a choice, settled on the first of them (CheckedCheck): the choice
    // from here on, while the frame keeps the picture it shows until the next choice.
    void settle(std::optional<FrameColour> firstChecked);

    // The number written at the close and read back by restore().
    qint16 storedNumber() const;

private:
    FrameColours m_picture;
    std::optional<FrameColour> m_colour;
};
