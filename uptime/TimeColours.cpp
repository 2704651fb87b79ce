/*
 * Reads and writes two label colours straight through the widgets, keeping no copy, so a colour
 * set by restore or a dialog is what panel and text next read.
 */
#include "uptime/TimeColours.h"

#include "controls/WidgetColour.h"

// Both labels are borrowed and must outlive this object.
TimeColours::TimeColours(QWidget *Label1, QWidget *Label2)
    : m_Label1(Label1)
    , m_Label2(Label2)
{
}

ColorRef::Value TimeColours::panel() const
{
    return WidgetColour::of(m_Label1, QPalette::Window);
}

ColorRef::Value TimeColours::text() const
{
    return WidgetColour::of(m_Label2, QPalette::WindowText);
}

void TimeColours::restore(ColorRef::Value panel, ColorRef::Value text)
{
    // Each role must match the one its getter and chooser use, or a restored colour would not be
    // the one read back.
    WidgetColour::set(m_Label1, QPalette::Window, panel);
    WidgetColour::set(m_Label2, QPalette::WindowText, text);
}

void TimeColours::chooseText(QWidget *owner, ColorDialogService &dialog)
{
    m_CommonDialog1.chooseFor(owner, dialog, m_Label2, QPalette::WindowText);
}

void TimeColours::choosePanel(QWidget *owner, ColorDialogService &dialog)
{
    m_CommonDialog1.chooseFor(owner, dialog, m_Label1, QPalette::Window);
}
