#include "platform/WindowPlace.h"

#include <QGuiApplication>
#include <QWidget>
#include <QWindow>

#include <xcb/xcb.h>

#include <cstdlib>

QPoint WindowPlace::topLeft(const QWidget *window)
{
    const QWindow *handle = window->windowHandle();
    if (!handle || QGuiApplication::platformName() != QLatin1String("xcb"))
        return window->pos();
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t *c = x11 ? x11->connection() : nullptr;
    if (!c)
        return window->pos();
    const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    const auto id = xcb_window_t(window->winId());
    xcb_translate_coordinates_reply_t *reply =
        xcb_translate_coordinates_reply(c, xcb_translate_coordinates(c, id, screen->root, 0, 0), nullptr);
    if (!reply)
        return window->pos();
    const QPoint native(reply->dst_x, reply->dst_y);
    std::free(reply);
    return (QPointF(native) / handle->devicePixelRatio()).toPoint();
}
