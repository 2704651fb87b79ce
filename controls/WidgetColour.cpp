/*
 * Changes one role in a copy of the control's palette and sets it back, so the other roles keep
 * their colours.
 */
#include "controls/WidgetColour.h"

#include <QWidget>

namespace WidgetColour {

void set(QWidget *control, QPalette::ColorRole role, ColorRef::Value colour)
{
    QPalette palette = control->palette();
    palette.setColor(role, ColorRef::toColor(colour));
    control->setPalette(palette);
}

ColorRef::Value of(const QWidget *control, QPalette::ColorRole role)
{
    return ColorRef::fromColor(control->palette().color(role));
}

} // namespace WidgetColour
