/*
 * Keeps the global BigSmall and the window's look in step. A change of look takes one path:
 * Layouts arranges the controls and returns a size, LookSize puts it on the window, and the focus
 * is then fitted to what the layout left visible. The font rule stays outside that path, so a
 * caller that wants it at once asks for it after the layout.
 */
#include "uptime/DisplayModeSwitch.h"

#include "platform/LookSize.h"
#include "uptime/DisplayMode.h"
#include "uptime/UptimeClock.h"

#include <QRect>
#include <QWidget>

DisplayModeSwitch::DisplayModeSwitch(QWidget *window, QWidget *frame, const Layouts::Controls &controls,
                                     const UptimeClock &clock)
    : m_window(window)
    , m_frame(frame)
    , m_controls(controls)
    , m_layouts(controls)
    , m_lookSize(new LookSize(window))
    , m_clock(clock)
{
}

void DisplayModeSwitch::restore(qint16 stored)
{
    // A stored 7 stays 7, and the close writes it back unless the menu has changed it.
    BigSmall = stored;
    if (BigSmall != DisplayMode::framed)
        applyCompactLayout();
    else
        applyFramedLayout();
}

void DisplayModeSwitch::switchByDoubleClick()
{
    if (BigSmall == DisplayMode::compact) {
        applyFramedLayout();
        BigSmall = DisplayMode::framed;
        applyLargeUptimeFont();
    } else if (BigSmall == DisplayMode::framed) {
        applyCompactLayout();
        BigSmall = DisplayMode::compact;
    }
}

void DisplayModeSwitch::switchFromMenu()
{
    if (BigSmall == DisplayMode::compact) {
        applyFramedLayout();
        BigSmall = DisplayMode::framed;
    } else {
        // A stored 7 lands here too and becomes 1, from where the double-click works again.
        applyCompactLayout();
        BigSmall = DisplayMode::compact;
    }
}

void DisplayModeSwitch::applyFontRule()
{
    if (BigSmall == DisplayMode::framed)
        applyLargeUptimeFont();
}

void DisplayModeSwitch::fitToNewText()
{
    m_layouts.fitToNewText();
}

void DisplayModeSwitch::applyFramedLayout()
{
    resizeInPlace(m_layouts.applyFramed(m_frame->size()));
    fitFocusToLayout();
}

void DisplayModeSwitch::applyCompactLayout()
{
    resizeInPlace(m_layouts.applyCompact());
    fitFocusToLayout();
}

void DisplayModeSwitch::resizeInPlace(const QSize &size)
{
    m_lookSize->apply(size);
}

void DisplayModeSwitch::fitFocusToLayout()
{
    // In the compact look the pin lies outside the window, where no click reaches it; no key
    // does either.
    QWidget *optionsLamp = m_controls.optionsLamp;
    QWidget *pinLamp = m_controls.pinLamp;
    // Asked relative to the window, this holds at startup too, before the window is shown; it
    // needs the layout applied first.
    const bool framed = optionsLamp->isVisibleTo(m_window);
    pinLamp->setFocusPolicy(framed ? Qt::StrongFocus : Qt::NoFocus);
    QWidget *focus = m_window->focusWidget();
    if (!framed && (focus == pinLamp || focus == optionsLamp || !focus))
        m_window->setFocus(Qt::OtherFocusReason);
}

void DisplayModeSwitch::applyLargeUptimeFont()
{
    // Below the threshold the font is left as the layout set it.
    if (m_clock.hours() >= UptimeClock::smallFontFromHours)
        m_layouts.applyLargeUptimeFont();
}
