/*
 * Moves the X input focus from one top-level window of the program to another and can hand it back
 * later. takeFromOwnWindow() asks the server where the focus is and creates an object only if
 * another of our windows has it. That object then filters both windows' events until a press or a
 * hide ends it.
 */
#include "platform/x11/FocusKeptOnOwnWindow.h"

#include "platform/x11/X11Connection.h"

#include <QEvent>
#include <QGuiApplication>
#include <QWindow>

namespace {

void setInputFocus(xcb_connection_t *c, QWindow *window)
{
    xcb_set_input_focus(c, XCB_INPUT_FOCUS_PARENT, xcb_window_t(window->winId()), XCB_CURRENT_TIME);
    xcb_flush(c);
}

} // namespace

// As a child of the keeper the object dies with it, so m_keeper needs no guard; the opened window
// may go first.
FocusKeptOnOwnWindow::FocusKeptOnOwnWindow(xcb_connection_t *c, QWindow *opened, QWindow *keeper)
    : QObject(keeper)
    , m_connection(c)
    , m_opened(opened)
    , m_keeper(keeper)
{
    setInputFocus(c, opened);
    keeper->installEventFilter(this);
    opened->installEventFilter(this);
}

void FocusKeptOnOwnWindow::takeFromOwnWindow(xcb_connection_t *c, QWindow *opened)
{
    QWindow *keeper = ownWindowWithFocus(c);
    if (keeper && keeper != opened)
        new FocusKeptOnOwnWindow(c, opened, keeper);
}

QWindow *FocusKeptOnOwnWindow::ownWindowWithFocus(xcb_connection_t *c)
{
    const xcb_window_t focus = X11Connection::inputFocus(c);
    if (focus == XCB_NONE || focus == XCB_INPUT_FOCUS_POINTER_ROOT)
        return nullptr;
    // Only windows that exist on the server already: winId() would create the others.
    for (QWindow *window : QGuiApplication::topLevelWindows()) {
        if (window->handle() && xcb_window_t(window->winId()) == focus)
            return window;
    }
    return nullptr;
}

bool FocusKeptOnOwnWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_opened && event->type() == QEvent::Hide) {
        deleteLater();
    } else if (watched == m_keeper && event->type() == QEvent::MouseButtonPress) {
        const auto id = xcb_window_t(m_keeper->winId());
        // The focus goes back only if it is elsewhere while the window manager still names the
        // keeper active.
        if (X11Connection::inputFocus(m_connection) != id && X11Connection::activeWindow(m_connection) == id)
            setInputFocus(m_connection, m_keeper);
        deleteLater();
    }
    return false;
}
