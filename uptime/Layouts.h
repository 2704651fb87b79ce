#pragma once

#include <QSize>

class QLabel;
class QWidget;

// The uptime window's two looks: framed (the time in the dark panel on the plate, with the two
// lamps) and compact (only the time, in a small bordered box). Each layout sets the controls'
// visibility, the time's font, border and alignment and the places of the panel and the time,
// and gives the window size it calls for; the window resizes itself and fits its focus.
class Layouts
{
public:
    // The controls a layout changes; the window owns them.
    struct Controls
    {
        QWidget *optionsLamp; // Image2
        QWidget *pinLamp;     // Image5
        QWidget *panel;       // Label1
        QLabel *text;         // Label2
    };

    explicit Layouts(const Controls &controls);

    // Both return the window's new size: the frame's in the framed look, the time's in the
    // compact one.
    QSize applyFramed(QSize frameSize);
    QSize applyCompact();

    // The smaller font the time takes once the hours reach four digits; the window says when.
    void applyLargeUptimeFont();
    // The compact look's label fits each new text; the framed one keeps its size.
    void fitToNewText();

private:
    void showLamps(bool shown);
    void setTextFont(double points, bool bold);

    Controls m_controls;
    bool m_label2AutoSize = false; // compact look: the time's label fits its text
};
