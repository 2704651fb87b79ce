#pragma once

#include "uptime/Layouts.h"

#include <QtGlobal>

struct UptimeClock;
class LookSize;
class QSize;
class QWidget;

// The uptime window's display mode, BigSmall, put on the window: the framed or the compact
// look (Layouts) as the flag says, switched by a double-click or from the menu, with the window
// fitted to each look and its focus kept where keys and clicks can reach. A stored value other
// than 0 or 1 shows the compact look, which the double-click then leaves alone.
class DisplayModeSwitch
{
public:
    // `frame` is Image1, whose size the framed look takes.
    DisplayModeSwitch(QWidget *window, QWidget *frame, const Layouts::Controls &controls, const UptimeClock &clock);

    // Startup: BigSmall as stored, and its look; no font rule yet.
    void restore(qint16 stored);
    // Back to the framed look with the 1000-hour font rule at once; a strange value stays.
    void switchByDoubleClick();
    // The 1000-hour font rule waits for the next refresh here.
    void switchFromMenu();
    // The refresh's font rule: from 1000 hours on the framed look takes the smaller font.
    void applyFontRule();
    // A new text of the time.
    void fitToNewText();

private:
    void applyFramedLayout();
    void applyCompactLayout();
    void resizeInPlace(const QSize &size);
    void fitFocusToLayout();
    void applyLargeUptimeFont();

    QWidget *m_window;
    QWidget *m_frame;
    Layouts::Controls m_controls;
    Layouts m_layouts;
    LookSize *m_lookSize; // the window's child: its size fixed per look, nothing drawn beyond
    const UptimeClock &m_clock;
};
