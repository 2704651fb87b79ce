#pragma once

#include <QAbstractNativeEventFilter>

#include <xcb/xcb.h>

// Keeps a window from being focused as the window manager first maps it, by the ICCCM input
// model it declares meanwhile, and then gives the window its usual model back. Window managers
// that focus every new window (fluxbox, awesome; sway for XWayland windows) leave alone a
// window that says it takes no input. Only for platform/'s X11 files; it deletes itself once done.
//
// No double (the rule is in Platform.h): only platform/ uses it, under WindowActivation.
class InputHintUntilMapped : public QAbstractNativeEventFilter
{
public:
    enum class Until {
        // An X11 window manager makes its focus choice on the map, so the model comes back then.
        Mapped,
        // sway shows the window, and chooses, only once XWayland has drawn it, which the program
        // cannot see: the window also offers no WM_TAKE_FOCUS meanwhile, and the model comes
        // back when the user first clicks it (the compositor's WM_TAKE_FOCUS, or the press).
        FirstFocus,
    };

    // Whether WM_TAKE_FOCUS is withheld too: a window that offers it counts as taking input
    // for some window managers (awesome, sway).
    enum class TakeFocus { kept, withheld };

    // To be called with the server grabbed, right after the map request, so the window
    // manager reads the model with it.
    static void hold(xcb_connection_t *c, xcb_window_t window, Until until, TakeFocus takeFocus);

    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *result) override;

private:
    InputHintUntilMapped(xcb_connection_t *c, xcb_window_t window, Until until, TakeFocus takeFocus);
    void setInput(bool input);
    void setTakeFocus(bool offered);
    void release(xcb_timestamp_t focusTime);

    xcb_connection_t *m_connection;
    xcb_window_t m_window;
    Until m_until;
    TakeFocus m_takeFocus;
};
