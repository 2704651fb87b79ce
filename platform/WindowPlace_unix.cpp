#include "platform/WindowPlace.h"

#include "platform/X11Connection.h"

#include <QWidget>
#include <QWindow>

#include <cstdlib>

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
    const QPoint native(reply->dst_x - border, reply->dst_y - border);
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
