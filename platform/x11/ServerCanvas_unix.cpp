#include "platform/ServerCanvas.h"

#include "platform/x11/X11Connection.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QPointer>
#include <QWidget>

#include <xcb/xcb.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <vector>

namespace {

// The header of an X request to upload an image; what is left of the largest request is pixels.
constexpr quint32 putImageHeaderBytes = 24;
// A visual whose pixels are the bytes of pictureFormat as they lie in memory.
constexpr quint32 redMask = 0xff0000;
constexpr quint32 greenMask = 0x00ff00;
constexpr quint32 blueMask = 0x0000ff;
constexpr quint8 pictureDepth = 24;
constexpr quint8 pictureBitsPerPixel = 32;
// A picture's parts are addressed by the requests' signed 16-bit coordinates.
constexpr int largestPictureSide = 32767;
// Unchecked requests whose errors are still recognised as the canvas's own.
constexpr size_t sentKept = 64;

const xcb_visualtype_t *visualOf(const xcb_setup_t *setup, xcb_visualid_t id, quint8 depth)
{
    for (auto s = xcb_setup_roots_iterator(setup); s.rem; xcb_screen_next(&s)) {
        for (auto d = xcb_screen_allowed_depths_iterator(s.data); d.rem; xcb_depth_next(&d)) {
            if (d.data->depth != depth)
                continue;
            for (auto v = xcb_depth_visuals_iterator(d.data); v.rem; xcb_visualtype_next(&v)) {
                if (v.data->visual_id == id)
                    return v.data;
            }
        }
    }
    return nullptr;
}

// Whether the server takes the picture's bytes as they are for a window of this depth and visual.
bool takesPictureBytes(xcb_connection_t *c, quint8 depth, xcb_visualid_t visual)
{
    const xcb_setup_t *setup = xcb_get_setup(c);
    if (depth != pictureDepth || setup->image_byte_order != XCB_IMAGE_ORDER_LSB_FIRST
        || Q_BYTE_ORDER != Q_LITTLE_ENDIAN)
        return false;
    bool formatFits = false;
    for (auto f = xcb_setup_pixmap_formats_iterator(setup); f.rem; xcb_format_next(&f)) {
        if (f.data->depth == depth)
            formatFits = f.data->bits_per_pixel == pictureBitsPerPixel && f.data->scanline_pad == 32;
    }
    const xcb_visualtype_t *v = visualOf(setup, visual, depth);
    return formatFits && v && v->_class == XCB_VISUAL_CLASS_TRUE_COLOR && v->red_mask == redMask
           && v->green_mask == greenMask && v->blue_mask == blueMask;
}

// Whether the server answered every one of these requests without an error. One round trip for
// them all: the first check waits for the server, the others are then known.
bool allTaken(xcb_connection_t *c, const std::vector<xcb_void_cookie_t> &cookies)
{
    bool taken = true;
    for (const xcb_void_cookie_t cookie : cookies) {
        if (xcb_generic_error_t *error = xcb_request_check(c, cookie)) {
            std::free(error);
            taken = false;
        }
    }
    return taken;
}

} // namespace

struct ServerCanvas::Native : QAbstractNativeEventFilter
{
    xcb_connection_t *c = nullptr;
    QPointer<const QWidget> topLevel;
    xcb_window_t parent = 0;
    QRect area;
    xcb_window_t window = 0;
    xcb_pixmap_t picture = 0;
    xcb_gcontext_t gc = 0;
    ServerCanvas *owner = nullptr;
    // The sequence numbers of the last requests sent unchecked, whose errors come back among
    // the events: more than a few seconds of ticks, while the server answers in milliseconds.
    std::array<quint32, sentKept> sent{};
    size_t sentCount = 0;
    bool refused = false;

    void track(xcb_void_cookie_t cookie)
    {
        sent[sentCount++ % sent.size()] = cookie.sequence;
    }

    bool isOurs(const xcb_generic_error_t *error) const
    {
        const size_t kept = std::min(sentCount, sent.size());
        return std::find(sent.begin(), sent.begin() + kept, error->full_sequence) != sent.begin() + kept;
    }

    bool nativeEventFilter(const QByteArray &type, void *message, qintptr *) override
    {
        if (type != "xcb_generic_event_t")
            return false;
        const auto *event = static_cast<const xcb_generic_event_t *>(message);
        if (event->response_type == 0) {
            const auto *error = static_cast<const xcb_generic_error_t *>(message);
            if (!isOurs(error))
                return false;
            // Once: the requests still on their way are refused alike.
            if (!refused) {
                refused = true;
                Q_EMIT owner->failed();
            }
            return true;
        }
        if (X11Connection::eventType(event) != XCB_EXPOSE)
            return false;
        const auto *expose = static_cast<const xcb_expose_event_t *>(message);
        if (expose->window != window)
            return false;
        // The last of a series says the whole uncovered part.
        if (expose->count == 0)
            Q_EMIT owner->exposed();
        return true;
    }

    void freePicture()
    {
        // Also after the server refused to make it: the error that would then bring is dropped.
        if (picture)
            xcb_discard_reply(c, xcb_free_pixmap_checked(c, picture).sequence);
        picture = 0;
    }

    ~Native() override
    {
        // Without the application its connection to the server is gone too.
        if (!QCoreApplication::instance())
            return;
        QCoreApplication::instance()->removeNativeEventFilter(this);
        freePicture();
        if (gc)
            xcb_free_gc(c, gc);
        // A window the toolkit made anew took the canvas with the old one; the error that the
        // request would then bring is dropped.
        xcb_discard_reply(c, xcb_destroy_window_checked(c, window).sequence);
        xcb_flush(c);
    }
};

bool ServerCanvas::available()
{
    // The way back to the toolkit's own repaint, should a server show the pictures wrongly.
    static const bool turnedOff = qEnvironmentVariableIsSet("VIRELTA_NO_SERVER_PICTURES");
    return !turnedOff && X11Connection::get();
}

std::unique_ptr<ServerCanvas> ServerCanvas::over(QWidget *topLevel, const QRect &deviceArea)
{
    xcb_connection_t *c = available() ? X11Connection::get() : nullptr;
    if (!c || deviceArea.isEmpty() || !topLevel->isWindow())
        return nullptr;
    const auto parent = xcb_window_t(topLevel->winId());
    xcb_get_geometry_reply_t *geometry = xcb_get_geometry_reply(c, xcb_get_geometry(c, parent), nullptr);
    xcb_get_window_attributes_reply_t *attributes =
        xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, parent), nullptr);
    const bool fits = geometry && attributes && takesPictureBytes(c, geometry->depth, attributes->visual);
    std::free(geometry);
    std::free(attributes);
    if (!fits)
        return nullptr;

    auto native = std::make_unique<Native>();
    native->c = c;
    native->topLevel = topLevel;
    native->parent = parent;
    native->area = deviceArea;
    native->window = xcb_generate_id(c);
    // No background: the server clears nothing, and what it shows comes from the picture only.
    const quint32 values[] = {XCB_BACK_PIXMAP_NONE, XCB_EVENT_MASK_EXPOSURE};
    const xcb_void_cookie_t made = xcb_create_window_checked(
        c, XCB_COPY_FROM_PARENT, native->window, parent, qint16(deviceArea.x()), qint16(deviceArea.y()),
        quint16(deviceArea.width()), quint16(deviceArea.height()), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
        XCB_COPY_FROM_PARENT, XCB_CW_BACK_PIXMAP | XCB_CW_EVENT_MASK, values);
    if (xcb_generic_error_t *error = xcb_request_check(c, made)) {
        std::free(error);
        return nullptr;
    }
    native->gc = xcb_generate_id(c);
    const quint32 noExposures[] = {0};
    const xcb_void_cookie_t gcMade =
        xcb_create_gc_checked(c, native->gc, native->window, XCB_GC_GRAPHICS_EXPOSURES, noExposures);
    if (!allTaken(c, {gcMade})) {
        native->gc = 0;
        return nullptr;
    }
    QCoreApplication::instance()->installNativeEventFilter(native.get());
    std::unique_ptr<ServerCanvas> canvas(new ServerCanvas(std::move(native)));
    canvas->m_native->owner = canvas.get();
    return canvas;
}

ServerCanvas::ServerCanvas(std::unique_ptr<Native> native)
    : m_native(std::move(native))
{
}

ServerCanvas::~ServerCanvas() = default;

bool ServerCanvas::setPicture(const QImage &picture)
{
    Native &n = *m_native;
    if (picture.format() != pictureFormat || picture.isNull() || picture.width() > largestPictureSide
        || picture.height() > largestPictureSide || n.refused)
        return false;
    // In as many requests as the server's largest request needs; a row longer than that would
    // break the connection itself.
    const quint32 rowBytes = quint32(picture.bytesPerLine());
    const quint32 maxBytes = xcb_get_maximum_request_length(n.c) * 4u - putImageHeaderBytes;
    if (rowBytes > maxBytes)
        return false;
    n.freePicture();
    n.picture = xcb_generate_id(n.c);
    std::vector<xcb_void_cookie_t> requests{xcb_create_pixmap_checked(
        n.c, pictureDepth, n.picture, n.window, quint16(picture.width()), quint16(picture.height()))};
    const int rowsPerRequest = int(maxBytes / rowBytes);
    for (int y = 0; y < picture.height(); y += rowsPerRequest) {
        const int rows = std::min(rowsPerRequest, picture.height() - y);
        requests.push_back(xcb_put_image_checked(n.c, XCB_IMAGE_FORMAT_Z_PIXMAP, n.picture, n.gc,
                                                 quint16(picture.width()), quint16(rows), 0, qint16(y), 0,
                                                 pictureDepth, rowBytes * quint32(rows), picture.constScanLine(y)));
    }
    // Shown only once the server holds all of it: a canvas mapped over no picture would show
    // the label's old pixels for good.
    if (!allTaken(n.c, requests)) {
        n.freePicture();
        return false;
    }
    n.track(xcb_map_window(n.c, n.window));
    return true;
}

void ServerCanvas::show(const QRect &from, const QPoint &to)
{
    Native &n = *m_native;
    if (!n.picture || n.refused)
        return;
    n.track(xcb_copy_area(n.c, n.picture, n.window, n.gc, qint16(from.x()), qint16(from.y()), qint16(to.x()),
                          qint16(to.y()), quint16(from.width()), quint16(from.height())));
}

void ServerCanvas::flush()
{
    xcb_flush(m_native->c);
}

bool ServerCanvas::isOver(const QWidget *topLevel, const QRect &deviceArea) const
{
    const Native &n = *m_native;
    return n.topLevel == topLevel && topLevel->internalWinId() == WId(n.parent) && n.area == deviceArea;
}
