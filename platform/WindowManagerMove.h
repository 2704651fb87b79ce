#pragma once

#include <QPoint>

class QWidget;

// No double (the rule is in Platform.h): the move is the window manager's, checked by the
// drags of tests/e2e/test_window.py and test_desktop.py.
namespace WindowManagerMove {

// Hands an interactive move of `window` to the window manager, as if its caption bar had been
// grabbed at `anchor` (global logical pixels), usually where the button went down. Returns
// false where no window manager can do it; the caller then moves the window itself.
bool begin(QWidget *window, QPoint anchor);

// How the program asks for the window's place during a drag it runs itself.
enum class FollowRequest {
    // _NET_MOVERESIZE_WINDOW where the window manager offers it (spectrwm ignores a client's
    // own configure request), else a plain move.
    preferred,
    // Both, for a window manager that offers the first and acts only on the second (evilwm):
    // asked once the preferred one moved nothing.
    both,
};

// Asks for the window's top-left corner (WindowPlace's terms) at `place` while the program moves
// it itself, by `request`. Window managers differ in which corner they put there (the frame's,
// as the standard has it, or another): WindowDragger learns which from where the first
// request lands.
void follow(QWidget *window, QPoint place, FollowRequest request);

// Whether the left button is down, as the window system has it also while another client
// holds the pointer, and where the pointer is (global logical pixels, for `window`'s screen).
// False where the program cannot tell (Windows, whose move loop runs inside begin()).
bool leftButtonHeld(const QWidget *window, QPoint *global);

} // namespace WindowManagerMove
