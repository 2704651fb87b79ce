#pragma once

#include "controls/FrameColour.h"

#include <array>

class PictureBox;

// The frame behind the uptime text, in one of six colours: this class makes the six picture
// holders (Image8 … Image13) from FrameColourTable and shows a colour on the frame (Image1).
// Which colour is chosen FrameColourChoice keeps; the picture shows it.
class FrameColours
{
public:
    // Makes the six holders, out of sight below the window and drawn under `frame`.
    explicit FrameColours(PictureBox *frame);

    // The frame shows the very picture object of the colour's holder.
    void show(FrameColour colour);

private:
    PictureBox *m_frame;
    std::array<PictureBox *, frameColourCount> m_holders{}; // Image8 … Image13, indexed as the table
};
