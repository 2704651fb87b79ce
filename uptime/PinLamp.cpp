/*
 * A click changes the window's stacking, the lamp's picture, its checked state and TorB together
 * in pin(), so they stay in step.
 */
#include "uptime/PinLamp.h"

#include "controls/LampButton.h"
#include "platform/Stacking.h"

PinLamp::PinLamp(QWidget *window, WindowStacking &stacking, Controls controls)
    : m_window(window)
    , m_stacking(stacking)
    , m_controls(controls)
{
}

void PinLamp::restore(qint16 TorB)
{
    m_TorB = TorB;
    if (m_TorB == onTop)
        pin(true);
    else if (m_TorB == normal)
        m_stacking.setOnTop(m_window, false);
}

void PinLamp::toggle()
{
    // With a TorB of 5 neither branch runs, so the click changes nothing and TorB() still returns
    // 5.
    if (m_TorB == onTop)
        pin(false);
    else if (m_TorB == normal)
        pin(true);
}

void PinLamp::pin(bool up)
{
    m_stacking.setOnTop(m_window, up);
    m_controls.Image5->setPicture((up ? m_controls.Image6 : m_controls.Image7)->picture());
    m_TorB = up ? onTop : normal;
    m_controls.Image5->setChecked(up);
}
