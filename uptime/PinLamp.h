#pragma once

#include <QtGlobal>

class LampButton;
class PictureBox;
class QWidget;
class WindowStacking;

// The pin lamp (Image5) of the uptime window: keeps the window above the others or lets it
// take its normal place, as TorB says, lit with Image6's picture while on top and unlit with
// Image7's. A stored TorB other than 0 or 1 leaves the window as the window system made it
// and the lamp deaf to clicks; it is written back as it was read.
class PinLamp
{
public:
    static constexpr qint16 onTop = 0;
    static constexpr qint16 normal = 1;

    struct Controls
    {
        LampButton *Image5; // the lamp
        PictureBox *Image6; // holds its lit picture
        PictureBox *Image7; // holds its unlit picture
    };

    PinLamp(QWidget *window, WindowStacking &stacking, Controls controls);

    qint16 TorB() const { return m_TorB; }
    // Startup: the stored state applied. Normal keeps the lamp's own unlit picture.
    void restore(qint16 TorB);
    // A click on the lamp: on top or not, in turn.
    void toggle();

private:
    void pin(bool up);

    QWidget *m_window;
    WindowStacking &m_stacking;
    Controls m_controls;
    qint16 m_TorB = onTop;
};
