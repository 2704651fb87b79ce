/*
 * Hands window moves to the window manager through EWMH messages, and reads the pointer and left
 * button straight from the X server. A drag can be given away whole with begin(), or the window
 * can be placed step by step with follow(). Both look the message up in _NET_SUPPORTED first, and
 * differ where it is missing: begin() reports false, follow() moves the window directly. Points
 * come in and go out in Qt's logical pixels, while the server works in native ones, so each
 * function scales by the window's device pixel ratio.
 */
#include "platform/WindowManagerMove.h"

#include "platform/WindowPlace.h"

#include "platform/x11/X11Connection.h"

#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace {

constexpr quint32 netWmMoveResizeMove = 8;
constexpr quint32 leftButton = 1;
constexpr quint32 sourceApplication = 1;
// _NET_MOVERESIZE_WINDOW's first field: north-west gravity, x and y given, from an application.
constexpr quint32 northWestGravity = 1;
// Bits 8 and 9 mark x and y as present. Bits 10 and 11, for width and height, stay clear, so the
// zeros follow() sends there do not resize the window. With gravity and source the field is 0x1 |
// 0x300 | 0x1000 = 0x1301.
constexpr quint32 xAndYGiven = (1u << 8) | (1u << 9);
constexpr quint32 fromApplication = sourceApplication << 12;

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

    // At a ratio of 2, an anchor of (100, 50) is sent as (200, 100).
    const QPoint native = (QPointF(anchor) * handle->devicePixelRatio()).toPoint();
    // The window manager can only take the pointer once the program lets go of it.
    xcb_ungrab_pointer(c, XCB_CURRENT_TIME);
    X11Connection::sendToWindowManager(c, xcb_window_t(handle->winId()), moveResize,
                                       {quint32(native.x()), quint32(native.y()), netWmMoveResizeMove, leftButton,
                                        sourceApplication});
    xcb_flush(c);
    return true;
}

void follow(QWidget *window, QPoint place, FollowRequest request)
{
    const QWindow *handle = window->windowHandle();
    xcb_connection_t *c = X11Connection::get();
    const xcb_atom_t moveWindow = c ? X11Connection::atom(c, "_NET_MOVERESIZE_WINDOW") : xcb_atom_t(XCB_ATOM_NONE);
    const bool offered = handle && c && moveWindow && supported(c, X11Connection::root(c), moveWindow);
    // Without the message the direct move is the only one, whatever was requested; with `both` it
    // goes out ahead of the message, for the same place.
    if (!offered || request == FollowRequest::both)
        WindowPlace::moveTopLeft(window, place);
    if (!offered)
        return;
    const QPoint native = (QPointF(place) * handle->devicePixelRatio()).toPoint();
    X11Connection::sendToWindowManager(c, xcb_window_t(handle->winId()), moveWindow,
                                       {northWestGravity | xAndYGiven | fromApplication, quint32(native.x()),
                                        quint32(native.y()), 0, 0});
    xcb_flush(c);
}

// `global` is written whenever the server answers, even with the button up; on failure it keeps
// its old value, and the result is false in both cases.
bool leftButtonHeld(const QWidget *window, QPoint *global)
{
    const QWindow *handle = window->windowHandle();
    xcb_connection_t *c = X11Connection::get();
    if (!handle || !c)
        return false;
    xcb_query_pointer_reply_t *reply =
        xcb_query_pointer_reply(c, xcb_query_pointer(c, X11Connection::root(c)), nullptr);
    if (!reply)
        return false;
    const bool held = reply->mask & XCB_BUTTON_MASK_1;
    *global = (QPointF(reply->root_x, reply->root_y) / handle->devicePixelRatio()).toPoint();
    std::free(reply);
    return held;
}

} // namespace WindowManagerMove
