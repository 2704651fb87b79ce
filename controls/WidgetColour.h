#pragma once

#include "app/ColorRef.h"

#include <QPalette>

class QWidget;

// A control's colour in one role of its palette (a label's text or background, a text box's
// text or base), set and read as a COLORREF: every window colours its controls through here.
namespace WidgetColour {

void set(QWidget *control, QPalette::ColorRole role, ColorRef::Value colour);
ColorRef::Value of(const QWidget *control, QPalette::ColorRole role);

} // namespace WidgetColour
