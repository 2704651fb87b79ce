#include "platform/x11/FocusKeptOnModalBox.h"

#include "platform/x11/X11Connection.h"

#include <QGuiApplication>
#include <QWindow>

namespace {

// One of our top-level windows other than the modal box, which the box blocks.
bool blockedBy(const QWindow *modal, xcb_window_t id)
{
    for (const QWindow *window : QGuiApplication::topLevelWindows()) {
        if (window != modal && window->handle() && xcb_window_t(window->winId()) == id)
            return true;
    }
    return false;
}

} // namespace

FocusKeptOnModalBox::FocusKeptOnModalBox(xcb_connection_t *c)
    : m_connection(c)
{
}

bool FocusKeptOnModalBox::nativeEventFilter(const QByteArray &eventType, void *message, qintptr *)
{
    if (eventType != "xcb_generic_event_t")
        return false;
    const auto *event = static_cast<const xcb_generic_event_t *>(message);
    const quint8 type = X11Connection::eventType(event);
    if (type != XCB_FOCUS_IN && type != XCB_FOCUS_OUT)
        return false;
    // FocusOut has the same fields.
    const auto *focus = reinterpret_cast<const xcb_focus_in_event_t *>(event);
    QWindow *modal = QGuiApplication::modalWindow();
    if (!modal || !modal->handle() || focus->detail == XCB_NOTIFY_DETAIL_POINTER || !blockedBy(modal, focus->event))
        return false;
    const auto box = xcb_window_t(modal->winId());
    if (X11Connection::activeWindow(m_connection) != box)
        return false; // the first time, Qt's own request for the box goes to the window manager
    // Qt would answer either event by asking for the box again, the FocusOut too.
    if (type == XCB_FOCUS_OUT)
        return true;
    xcb_set_input_focus(m_connection, XCB_INPUT_FOCUS_PARENT, box, XCB_CURRENT_TIME);
    xcb_flush(m_connection);
    return true;
}
