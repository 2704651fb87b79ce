#include "platform/WindowPlace.h"

#include "platform/DesktopWorkarounds.h"
#include "platform/x11/X11Connection.h"

#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <cstdlib>
#include <optional>

namespace {

// The left and top of the frame the window manager reports around the window, or none.
std::optional<QPoint> frameTopLeftExtents(xcb_connection_t *c, xcb_window_t id)
{
    // _NET_FRAME_EXTENTS: left, right, top, bottom.
    constexpr quint32 fields = 4;
    xcb_get_property_reply_t *reply = xcb_get_property_reply(
        c, xcb_get_property(c, 0, id, X11Connection::atom(c, "_NET_FRAME_EXTENTS"), XCB_ATOM_CARDINAL, 0, fields),
        nullptr);
    std::optional<QPoint> extents;
    if (reply && reply->format == 32 && xcb_get_property_value_length(reply) >= int(fields * 4)) {
        const auto *values = static_cast<const quint32 *>(xcb_get_property_value(reply));
        extents = QPoint(int(values[0]), int(values[2]));
    }
    std::free(reply);
    return extents;
}

// The window's ancestor that is a child of the root: the frame a reparenting window manager
// put it in, or the window itself where none did.
xcb_window_t topLevelAncestor(xcb_connection_t *c, xcb_window_t id)
{
    const xcb_window_t root = X11Connection::root(c);
    // A bound on the walk, in case the tree changes under it.
    constexpr int deepest = 16;
    for (int depth = 0; depth < deepest; ++depth) {
        xcb_query_tree_reply_t *tree = xcb_query_tree_reply(c, xcb_query_tree(c, id), nullptr);
        if (!tree)
            return id;
        const xcb_window_t parent = tree->parent;
        std::free(tree);
        if (parent == root || parent == XCB_WINDOW_NONE)
            return id;
        id = parent;
    }
    return id;
}

// Whether the window is on the X server of a Wayland compositor, which names its outputs so.
// There the compositor shows a window where it likes, and the X windows around it are its own
// drawing surfaces (weston's reaches 32 px out, for a shadow): they tell nothing of where a
// move puts the window.
bool onXWayland(const QWindow *handle)
{
    const QScreen *screen = handle->screen();
    return screen && screen->name().startsWith(QLatin1String("XWAYLAND"));
}

// The outer corner of the frame a reparenting window manager put the window in, border
// included, on the root; none where the window is not reparented. Where the window manager
// reports no frame extents (twm, lwm), this is the standard's own way to the frame: a move
// puts its corner where asked.
std::optional<QPoint> frameTopLeftFromParent(xcb_connection_t *c, xcb_window_t id, const QWindow *handle)
{
    // desktop-workaround: frame-from-parent
    if (!DesktopWorkarounds::appliesWhereSeen(DesktopWorkarounds::frameFromParent) || onXWayland(handle))
        return std::nullopt;
    const xcb_window_t frame = topLevelAncestor(c, id);
    if (frame == id)
        return std::nullopt;
    xcb_get_geometry_reply_t *geometry = xcb_get_geometry_reply(c, xcb_get_geometry(c, frame), nullptr);
    if (!geometry)
        return std::nullopt;
    const QPoint corner(geometry->x, geometry->y);
    std::free(geometry);
    return corner;
}

// The width of the X border on the window itself, in the server's pixels.
int ownBorder(xcb_connection_t *c, xcb_window_t id)
{
    xcb_get_geometry_reply_t *geometry = xcb_get_geometry_reply(c, xcb_get_geometry(c, id), nullptr);
    const int border = geometry ? geometry->border_width : 0;
    std::free(geometry);
    return border;
}

QPoint logical(QPoint native, const QWindow *handle)
{
    return (QPointF(native) / handle->devicePixelRatio()).toPoint();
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
    const QPoint inside(reply->dst_x, reply->dst_y);
    std::free(reply);
    // A window manager that frames the window puts the frame where a move asks for (the
    // standard's north-west gravity): the place is the frame's corner, as far out as the frame
    // it reports reaches (awesome's border of 1 px).
    const std::optional<QPoint> extents = frameTopLeftExtents(c, id);
    if (!extents) {
        if (const std::optional<QPoint> frame = frameTopLeftFromParent(c, id, handle))
            return logical(*frame, handle);
    }
    // A window manager that does not reframe the window may give it a border of its own
    // (bspwm, 2 px): the place a window is moved to is its border's corner, and the place it
    // reports has to be the same, or every session would move it by the border's width.
    const int border = ownBorder(c, id);
    const QPoint frame = extents.value_or(QPoint());
    return logical(inside - QPoint(border, border) - frame, handle);
}

QPoint WindowPlace::ownTopLeft(const QWidget *window)
{
    const QWindow *handle = window->windowHandle();
    xcb_connection_t *c = X11Connection::get();
    if (!handle || !c)
        return window->mapToGlobal(QPoint());
    const auto id = xcb_window_t(handle->winId());
    const int border = int(ownBorder(c, id) / handle->devicePixelRatio());
    return toDesktop(window, QPoint()) - QPoint(border, border);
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

void WindowPlace::resizeInPlace(QWidget *window, QSize size)
{
    if (!window->isVisible()) {
        window->resize(size);
        return;
    }
    // A geometry names the window's own corner, border included, not its frame's (Qt asks
    // for it with the standard's static gravity).
    window->setGeometry(QRect(ownTopLeft(window), size));
}

QPoint WindowPlace::toDesktop(const QWidget *widget, QPoint point)
{
    const QWidget *window = widget->window();
    const QWindow *handle = window->windowHandle();
    xcb_connection_t *c = X11Connection::get();
    if (!handle || !c)
        return widget->mapToGlobal(point);
    // Qt's own idea of the window's place can be stale on X11 (openbox: the origin, for a
    // gadget that opened elsewhere); the server's is not.
    const QPoint native = (QPointF(widget->mapTo(window, point)) * handle->devicePixelRatio()).toPoint();
    xcb_translate_coordinates_reply_t *reply = xcb_translate_coordinates_reply(
        c, xcb_translate_coordinates(c, xcb_window_t(handle->winId()), X11Connection::root(c), int16_t(native.x()),
                                     int16_t(native.y())),
        nullptr);
    if (!reply)
        return widget->mapToGlobal(point);
    const QPoint onRoot(reply->dst_x, reply->dst_y);
    std::free(reply);
    return logical(onRoot, handle);
}
