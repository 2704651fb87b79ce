#include "platform/WindowManagerMove.h"

#include "platform/X11Connection.h"

#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <vector>

namespace {

constexpr quint32 netWmMoveResizeMove = 8;
constexpr quint32 leftButton = 1;
constexpr quint32 sourceApplication = 1;

bool supported(xcb_connection_t *c, xcb_window_t root, xcb_atom_t wanted)
{
    const std::vector<xcb_atom_t> atoms = X11Connection::atomList(c, root, X11Connection::atom(c, "_NET_SUPPORTED"));
    return std::find(atoms.begin(), atoms.end(), wanted) != atoms.end();
}

} // namespace

namespace WindowManagerMove {

bool begin(QWidget *window, QPoint anchor)
{
    QWindow *handle = window->windowHandle();
    if (!handle)
        return false;
    xcb_connection_t *c = X11Connection::get();
    if (!c)
        return handle->startSystemMove();

    // Qt's own startSystemMove() anchors the move where the pointer is by the time it is
    // called, which is a few pixels after the press; the message below names the press point.
    const xcb_window_t root = X11Connection::root(c);
    const xcb_atom_t moveResize = X11Connection::atom(c, "_NET_WM_MOVERESIZE");
    if (!root || !moveResize || !supported(c, root, moveResize))
        return false;

    const QPoint native = (QPointF(anchor) * handle->devicePixelRatio()).toPoint();
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = xcb_window_t(handle->winId());
    event.type = moveResize;
    event.data.data32[0] = quint32(native.x());
    event.data.data32[1] = quint32(native.y());
    event.data.data32[2] = netWmMoveResizeMove;
    event.data.data32[3] = leftButton;
    event.data.data32[4] = sourceApplication;
    // The window manager can only take the pointer once the program lets go of it.
    xcb_ungrab_pointer(c, XCB_CURRENT_TIME);
    xcb_send_event(c, 0, root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char *>(&event));
    xcb_flush(c);
    return true;
}

} // namespace WindowManagerMove
