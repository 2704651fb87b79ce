#include "platform/Stacking.h"

#include "platform/X11Connection.h"

#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <vector>

// On X11 the stacking state is the window's _NET_WM_STATE, which the window manager owns once
// the window is mapped. Changing Qt::WindowStaysOnTopHint instead would destroy and recreate
// the native window (a new id, a flicker, and on some window managers a new place).
namespace {

constexpr xcb_atom_t noAtom = 0;

enum class NetWmAction : quint32 { remove = 0, add = 1 };

// Before the first map the client owns the property and writes it itself; Qt keeps atoms it
// finds there when it maps the window.
void editUnmappedState(xcb_connection_t *c, xcb_window_t window, NetWmAction action,
                       const std::vector<xcb_atom_t> &atoms)
{
    const xcb_atom_t netWmState = X11Connection::atom(c, "_NET_WM_STATE");
    std::vector<xcb_atom_t> current;
    xcb_get_property_reply_t *reply = xcb_get_property_reply(
        c, xcb_get_property(c, 0, window, netWmState, XCB_ATOM_ATOM, 0, 1024), nullptr);
    if (reply && reply->format == 32 && reply->type == XCB_ATOM_ATOM) {
        const auto *data = static_cast<const xcb_atom_t *>(xcb_get_property_value(reply));
        current.assign(data, data + xcb_get_property_value_length(reply) / 4);
    }
    free(reply);
    for (xcb_atom_t atom : atoms) {
        current.erase(std::remove(current.begin(), current.end(), atom), current.end());
        if (action == NetWmAction::add)
            current.push_back(atom);
    }
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, netWmState, XCB_ATOM_ATOM, 32,
                        quint32(current.size()), current.data());
}

void sendStateMessage(xcb_connection_t *c, xcb_window_t window, NetWmAction action,
                      xcb_atom_t first, xcb_atom_t second)
{
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = window;
    event.type = X11Connection::atom(c, "_NET_WM_STATE");
    event.data.data32[0] = quint32(action);
    event.data.data32[1] = first;
    event.data.data32[2] = second;
    event.data.data32[3] = 1; // the request comes from an ordinary application
    xcb_send_event(c, 0, X11Connection::root(c),
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char *>(&event));
}

void changeState(QWidget *window, NetWmAction action, const char *first, const char *second)
{
    xcb_connection_t *c = X11Connection::get();
    if (!c)
        return;
    const auto id = xcb_window_t(window->winId());
    const xcb_atom_t a = X11Connection::atom(c, first);
    const xcb_atom_t b = second ? X11Connection::atom(c, second) : noAtom;
    if (window->isVisible()) {
        sendStateMessage(c, id, action, a, b);
    } else {
        std::vector<xcb_atom_t> atoms{a};
        if (b != noAtom)
            atoms.push_back(b);
        editUnmappedState(c, id, action, atoms);
    }
    xcb_flush(c);
}

} // namespace

void SystemWindowStacking::setOnTop(QWidget *window, bool onTop)
{
    if (X11Connection::get()) {
        changeState(window, onTop ? NetWmAction::add : NetWmAction::remove, "_NET_WM_STATE_ABOVE",
                    nullptr);
        return;
    }
    // Elsewhere ask the platform window directly, which restacks it in place.
    if (QWindow *handle = window->windowHandle())
        handle->setFlag(Qt::WindowStaysOnTopHint, onTop);
    else
        window->setWindowFlag(Qt::WindowStaysOnTopHint, onTop);
}

void SystemWindowStacking::hideFromTaskbar(QWidget *window)
{
    // Qt::Tool makes a utility window but sets neither of these.
    changeState(window, NetWmAction::add, "_NET_WM_STATE_SKIP_TASKBAR", "_NET_WM_STATE_SKIP_PAGER");
}
