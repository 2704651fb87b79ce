#pragma once

#include <QAbstractNativeEventFilter>

#include <xcb/xcb.h>

// Keeps a window's WM_HINTS input field at False while the window manager maps it, and puts
// it back to True once the window is mapped. Window managers that focus every new window
// (fluxbox) give the focus only to a window that takes input; with the field False they send
// WM_TAKE_FOCUS, which the toolkit answers only for a modal box, so the focus stays where the
// user has it. Mapped, the window takes the focus on a click as usual. Only for platform/'s X11
// files; it deletes itself once done.
class InputHintUntilMapped : public QAbstractNativeEventFilter
{
public:
    // To be called with the server grabbed, right after the map request, so the window
    // manager reads the field with it.
    static void hold(xcb_connection_t *c, xcb_window_t window);

    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *result) override;

private:
    InputHintUntilMapped(xcb_connection_t *c, xcb_window_t window);
    void setInput(bool input);

    xcb_connection_t *m_connection;
    xcb_window_t m_window;
};
