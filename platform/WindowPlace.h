#pragma once

#include <QPoint>
#include <QSize>

class QWidget;

// No double (the rule is in Platform.h): off X11 it is Qt's own answer, and
// tests/e2e/test_placement.py and test_modes.py check it against the window system.
namespace WindowPlace {

// Where the window's top-left corner is on the desktop, as the window system has it: the
// corner of the frame the window manager put around it, where a move puts it. Qt's own idea
// can be stale on X11: when the window manager frames a window that opened at a place of its
// own choosing, Qt may last hear of the frame's first position and not of the placement.
QPoint topLeft(const QWidget *window);

// Where the corner of the window itself is on the desktop, its own X border included, inside
// any frame around it: the place a move puts there on a window manager that places the window
// rather than its frame. Where no window manager frames windows apart from the system (Windows),
// the same as topLeft.
QPoint ownTopLeft(const QWidget *window);

// Asks the window system to put the window's top-left corner there, in the same terms, also
// where Qt believes the window stands there already.
void moveTopLeft(QWidget *window, QPoint place);

// Resizes the window; a shown one keeps its place as the window system has it. A resize also
// asks for Qt's idea of the place, which on X11 can be stale for a window the window manager
// framed where it opened: the window would jump to the desktop's corner.
void resizeInPlace(QWidget *window, QSize size);

// A point of `widget` (of a window or of one of its controls) on the desktop, as the window
// system has the window, inside any frame around it.
QPoint toDesktop(const QWidget *widget, QPoint point);

} // namespace WindowPlace
