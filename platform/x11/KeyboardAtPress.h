#pragma once

#include <QObject>

#include <xcb/xcb.h>

class QWindow;

// Gives a window the keyboard focus itself when the user presses on it while no window has
// the focus at all. bspwm does not focus a new utility window, yet counts it as its desktop's
// focused window when it is the only one there; a click on it then changes nothing in
// bspwm's eyes, and the keyboard stays with the root window. Only for platform/'s X11 files;
// it lives as long as the window.
class KeyboardAtPress final : public QObject
{
public:
    KeyboardAtPress(xcb_connection_t *c, QWindow *window);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool nobodyHasTheKeyboard() const;

    xcb_connection_t *m_connection;
    QWindow *m_window;
};
