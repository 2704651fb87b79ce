#include "platform/WindowPlace.h"

#include "platform/x11/X11Connection.h"

#include <QWidget>
#include <QWindow>

#include <cstdlib>

namespace {

// The left and top of the frame the window manager reports around the window, or none.
QPoint frameTopLeftExtents(xcb_connection_t *c, xcb_window_t id)
{
    // _NET_FRAME_EXTENTS: left, right, top, bottom.
    constexpr quint32 fields = 4;
    xcb_get_property_reply_t *reply = xcb_get_property_reply(
        c, xcb_get_property(c, 0, id, X11Connection::atom(c, "_NET_FRAME_EXTENTS"), XCB_ATOM_CARDINAL, 0, fields),
        nullptr);
    QPoint extents;
    if (reply && reply->format == 32 && xcb_get_property_value_length(reply) >= int(fields * 4)) {
        const auto *values = static_cast<const quint32 *>(xcb_get_property_value(reply));
        extents = QPoint(int(values[0]), int(values[2]));
    }
    std::free(reply);
    return extents;
}

} // namespace

QPoint WindowPlace::topLeft(const QWidget *window)
{
    const QWindow *handle = window->windowHandle();
    xcb_connection_t *c = X11Connection::get();
    if (!handle || !c)
        return window->pos();
    const auto id = xcb_window_t(handle->winId());
    xcb_translate_coordinates_reply_t *reply =
        xcb_translate_coordinates_reply(c, xcb_translate_coordinates(c, id, X11Connection::root(c), 0, 0), nullptr);
    if (!reply)
        return window->pos();
    // A window manager that does not reframe the window may give it a border of its own
    // (bspwm, 2 px): the place a window is moved to is its border's corner, and the place it
    // reports has to be the same, or every session would move it by the border's width.
    xcb_get_geometry_reply_t *geometry = xcb_get_geometry_reply(c, xcb_get_geometry(c, id), nullptr);
    const int border = geometry ? geometry->border_width : 0;
    std::free(geometry);
    // A window manager that frames the window puts the frame where a move asks for (the
    // standard's north-west gravity): the place is the frame's corner, as far out as the frame
    // it reports reaches (awesome's border of 1 px).
    const QPoint frame = frameTopLeftExtents(c, id);
    const QPoint native(reply->dst_x - border - frame.x(), reply->dst_y - border - frame.y());
    std::free(reply);
    return (QPointF(native) / handle->devicePixelRatio()).toPoint();
}

void WindowPlace::moveTopLeft(QWidget *window, QPoint place)
{
    const QWindow *handle = window->windowHandle();
    xcb_connection_t *c = X11Connection::get();
    if (!handle || !c) {
        window->move(place);
        return;
    }
    const QPoint native = (QPointF(place) * handle->devicePixelRatio()).toPoint();
    const quint32 values[] = {quint32(native.x()), quint32(native.y())};
    xcb_configure_window(c, xcb_window_t(handle->winId()), XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y, values);
    xcb_flush(c);
}
