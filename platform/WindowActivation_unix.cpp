#include "platform/WindowActivation.h"

#include "platform/InputHintUntilMapped.h"
#include "platform/X11Connection.h"

#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <cstdlib>

namespace {

// How long a window manager gets to carry out an activation before it is checked.
constexpr int activationSettleMs = 300;

// The window manager's user time of a window that must not be activated when it is mapped.
constexpr quint32 noUserTime = 0;

// _NET_WM_STATE's action and source fields.
constexpr quint32 netWmStateRemove = 0;
constexpr quint32 fromApplication = 1;

xcb_window_t rootActiveWindow(xcb_connection_t *c)
{
    xcb_get_property_reply_t *reply = xcb_get_property_reply(
        c,
        xcb_get_property(c, 0, X11Connection::root(c), X11Connection::atom(c, "_NET_ACTIVE_WINDOW"), XCB_ATOM_WINDOW,
                         0, 1),
        nullptr);
    xcb_window_t active = 0;
    if (reply && reply->type == XCB_ATOM_WINDOW && reply->format == 32 && xcb_get_property_value_length(reply) >= 4)
        active = *static_cast<const xcb_window_t *>(xcb_get_property_value(reply));
    std::free(reply);
    return active;
}

// sway's window manager for XWayland, which focuses a new X window unless it takes no input.
const char *const focusesOnlyWindowsTakingInput = "wlroots wm";

} // namespace

void WindowActivation::showWithoutFocus(QWidget *window)
{
    // Qt puts the user time of 0 only on the separate user-time window, and deletes the
    // property from the window itself as it maps it; window managers that read only the window
    // (IceWM, sway's XWayland) then give the new window the focus. The server is held while
    // the property goes back on, so the window manager reads it with the map request.
    window->setAttribute(Qt::WA_ShowWithoutActivating);
    xcb_connection_t *c = X11Connection::get();
    if (!c) {
        window->show();
        return;
    }
    xcb_grab_server(c);
    window->show();
    const auto id = xcb_window_t(window->winId());
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, id, X11Connection::atom(c, "_NET_WM_USER_TIME"), XCB_ATOM_CARDINAL,
                        32, 1, &noUserTime);
    // Window managers that ignore the user time (fluxbox, sway) still leave alone a window that
    // takes no input. Other compositors for XWayland focus the Wayland surface anyway or honour
    // the user time, and a window held so would leave the X focus behind on the other window.
    if (!X11Connection::isXWayland())
        InputHintUntilMapped::hold(c, id, InputHintUntilMapped::Until::Mapped);
    else if (X11Connection::windowManagerName(c) == focusesOnlyWindowsTakingInput)
        InputHintUntilMapped::hold(c, id, InputHintUntilMapped::Until::FirstFocus);
    xcb_ungrab_server(c);
    // KWin and IceWM mark a new window they did not activate as asking for attention, which
    // the gadget never does. The request follows the map request, so the window manager
    // handles it after it took the window in.
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = id;
    event.type = X11Connection::atom(c, "_NET_WM_STATE");
    event.data.data32[0] = netWmStateRemove;
    event.data.data32[1] = X11Connection::atom(c, "_NET_WM_STATE_DEMANDS_ATTENTION");
    event.data.data32[3] = fromApplication;
    xcb_send_event(c, 0, X11Connection::root(c),
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char *>(&event));
    xcb_flush(c);
}

void WindowActivation::activate(QWidget *window)
{
    window->activateWindow();
    xcb_connection_t *c = X11Connection::get();
    if (!c)
        return;
    // Some window managers (xfwm4, when the request comes as another of our windows closes)
    // record the window as active but leave the keyboard focus on a window of their own; a
    // click then changes nothing, as the window is active already. The focus is put on the
    // window directly where that is what happened.
    QPointer<QWidget> guarded(window);
    QTimer::singleShot(activationSettleMs, window, [guarded, c] {
        if (!guarded || !guarded->isVisible() || guarded->isActiveWindow())
            return;
        const auto id = xcb_window_t(guarded->winId());
        if (rootActiveWindow(c) != id)
            return;
        xcb_set_input_focus(c, XCB_INPUT_FOCUS_PARENT, id, XCB_CURRENT_TIME);
        xcb_flush(c);
    });
}
