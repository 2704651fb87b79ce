#pragma once

class QWidget;

// No double (the rule is in Platform.h): what it does shows only on a real desktop, and
// tests/e2e/test_desktop.py checks where the focus goes on each window manager.
namespace WindowActivation {

// Shows a top-level window without taking the keyboard focus from the user's work, on every
// window manager that honours the standard hints for it, and on those that need a workaround
// for it (docs/desktop-workarounds.md).
void showWithoutFocus(QWidget *window);

// Shows a window the user has just asked for, which the user works in next: it gets the
// keyboard focus, also where the window manager would leave it without.
void showAsked(QWidget *window);

// Asks for the keyboard focus to come back to a window of ours, as the user's next step
// expects after a window of the program closed.
void activate(QWidget *window);

} // namespace WindowActivation
