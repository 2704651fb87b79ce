/*
 * Looks through the raw X events for the first Expose of the current modal window and passes that
 * window to FocusKeptOnOwnWindow. m_handled makes further exposures of the same box do nothing
 * until its unmap clears it. The filter returns false throughout, so Qt still gets the events.
 */
#include "platform/x11/ModalBoxShown.h"

#include "platform/DesktopWorkarounds.h"
#include "platform/x11/FocusKeptOnOwnWindow.h"
#include "platform/x11/X11Connection.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QWindow>

ModalBoxShown::ModalBoxShown(xcb_connection_t *c)
    : m_connection(c)
{
}

bool ModalBoxShown::nativeEventFilter(const QByteArray &eventType, void *message, qintptr *)
{
    if (eventType != "xcb_generic_event_t")
        return false;
    const auto *event = static_cast<const xcb_generic_event_t *>(message);
    const quint8 type = X11Connection::eventType(event);
    if (type == XCB_UNMAP_NOTIFY && m_handled && m_handled->handle()
        && reinterpret_cast<const xcb_unmap_notify_event_t *>(event)->window == xcb_window_t(m_handled->winId()))
        m_handled = nullptr; // shown again, it is on the screen anew
    if (type != XCB_EXPOSE)
        return false;
    QWindow *box = QGuiApplication::modalWindow();
    const auto *expose = reinterpret_cast<const xcb_expose_event_t *>(event);
    // handle() is tested before winId(), which would create a missing native window.
    if (!box || box == m_handled || !box->handle() || xcb_window_t(box->winId()) != expose->window)
        return false;
    // Set whether or not the focus then moves, so a later repaint of the box does not pull the
    // keyboard back to it.
    m_handled = box;
    FocusKeptOnOwnWindow::takeFromOwnWindow(m_connection, box);
    return false;
}

// desktop-workaround: focus-kept-on-own-window
void ModalBoxShown::install(xcb_connection_t *c)
{
    static bool installed = false;
    if (installed || !DesktopWorkarounds::appliesWhereSeen(DesktopWorkarounds::focusKeptOnOwnWindow))
        return;
    installed = true;
    QCoreApplication::instance()->installNativeEventFilter(new ModalBoxShown(c));
}
