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
    const QPoint native(reply->dst_x, reply->dst_y);
    std::free(reply);
    return (QPointF(native) / handle->devicePixelRatio()).toPoint();
}
