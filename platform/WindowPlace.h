#pragma once

#include <QPoint>

class QWidget;

// No double (the rule is in Platform.h): off X11 it is Qt's own answer, and
// tests/e2e/test_placement.py and test_modes.py check it against the window system.
namespace WindowPlace {

// Where the window's top-left corner is on the desktop, as the window system has it. Qt's own
// idea can be stale on X11: when the window manager frames a window that opened at a place of
// its own choosing, Qt may last hear of the frame's first position and not of the placement.
QPoint topLeft(const QWidget *window);

// Asks the window system to put the window's top-left corner there, in the same terms, also
// where Qt believes the window stands there already.
void moveTopLeft(QWidget *window, QPoint place);

} // namespace WindowPlace
