#pragma once

#include <QDeadlineTimer>
#include <QObject>

#include <xcb/xcb.h>

class QWindow;

// Gives the keyboard focus back to the window that had it, where the window manager gave it to
// a new window of ours that asked not to be activated, before the user touched it: Window
// Maker (its AutoFocus, on by default), pekwm (FocusNew), blackbox, matchbox and others focus
// every new window whatever its user time says. Only for platform/'s X11 files; it deletes
// itself once the start is over.
class FocusGivenBack final : public QObject
{
public:
    // `previous` had the focus as the window was mapped.
    FocusGivenBack(xcb_connection_t *c, QWindow *window, xcb_window_t previous);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void giveBack();
    void takeFocusBack();
    void takeFocusWhereStillCountedActive();

    xcb_connection_t *m_connection;
    QWindow *m_window;
    xcb_window_t m_previous;
    bool m_gaveBack = false;
    QDeadlineTimer m_start; // a focus after it is the user's doing
};
