#pragma once

#include "controls/FrameColour.h"

#include <QtGlobal>

#include <array>

class PictureBox;

// The frame behind the uptime text, in one of six colours: this class makes the six picture
// holders (Image8 … Image13) from FrameColourTable, shows a colour on the frame (Image1) and
// tells the stored number back from the picture the frame shows, by identity. Which colour is
// checked in the menu is the window's to keep; the picture stays as the choice left it.
class FrameColours
{
public:
    // Makes the six holders, out of sight below the window and drawn under `frame`.
    explicit FrameColours(PictureBox *frame);

    // The frame shows the very picture object of the colour's holder.
    void show(FrameColour colour);
    // The number of the holder whose picture the frame shows, or FrameColourTable::ownCopyNumber.
    qint16 storedNumber() const;

private:
    PictureBox *m_frame;
    std::array<PictureBox *, frameColourCount> m_holders{}; // Image8 … Image13, indexed as the table
};
