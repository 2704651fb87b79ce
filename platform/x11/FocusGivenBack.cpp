#include "platform/x11/FocusGivenBack.h"

#include "platform/x11/X11Connection.h"

#include <QEvent>
#include <QWindow>

#include <cstdlib>

namespace {

// Long enough for a window manager to have focused the window it mapped, short enough that a
// user has hardly reached it.
constexpr int startMs = 1500;
// _NET_ACTIVE_WINDOW's source field: a request on the user's behalf.
constexpr quint32 fromPager = 2;

} // namespace

FocusGivenBack::FocusGivenBack(xcb_connection_t *c, QWindow *window, xcb_window_t previous)
    : QObject(window)
    , m_connection(c)
    , m_window(window)
    , m_previous(previous)
    , m_start(startMs)
{
    window->installEventFilter(this);
}

bool FocusGivenBack::eventFilter(QObject *, QEvent *event)
{
    switch (event->type()) {
    case QEvent::FocusIn:
        if (m_gaveBack)
            break;
        if (!m_start.hasExpired()) {
            giveBack();
            m_gaveBack = true;
            break;
        }
        deleteLater();
        break;
    case QEvent::MouseButtonPress:
        if (m_gaveBack)
            takeFocusWhereStillCountedActive();
        deleteLater();
        break;
    case QEvent::KeyPress:
        deleteLater();
        break;
    case QEvent::Expose:
        // A window manager that shows one window at a time where the focus is (notion's
        // frames) hides the gadget again once the focus has gone back: seen only with the
        // focus, it keeps it. Later, a hidden gadget is the user's doing (another workspace).
        if (m_gaveBack && !m_window->isExposed() && !m_start.hasExpired()) {
            takeFocusBack();
            deleteLater();
        }
        break;
    default:
        break;
    }
    return false;
}

// matchbox activates the window that had the focus but keeps its own focus on the gadget, which
// it counts as a dialog of the whole screen: the input focus goes back, but the gadget stays its
// active window, and a click on that window changes nothing there. At that click the gadget
// takes the keyboard itself.
void FocusGivenBack::takeFocusWhereStillCountedActive()
{
    const auto id = xcb_window_t(m_window->winId());
    xcb_get_input_focus_reply_t *focus =
        xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr);
    const bool focused = focus && focus->focus == id;
    std::free(focus);
    if (focused || X11Connection::activeWindow(m_connection) != id)
        return;
    xcb_set_input_focus(m_connection, XCB_INPUT_FOCUS_PARENT, id, XCB_CURRENT_TIME);
    xcb_flush(m_connection);
}

void FocusGivenBack::takeFocusBack()
{
    X11Connection::sendToWindowManager(m_connection, xcb_window_t(m_window->winId()),
                                       X11Connection::atom(m_connection, "_NET_ACTIVE_WINDOW"),
                                       {fromPager, XCB_CURRENT_TIME, 0, 0, 0});
    xcb_flush(m_connection);
}

void FocusGivenBack::giveBack()
{
    X11Connection::sendToWindowManager(m_connection, m_previous,
                                       X11Connection::atom(m_connection, "_NET_ACTIVE_WINDOW"),
                                       {fromPager, XCB_CURRENT_TIME, 0, 0, 0});
    xcb_set_input_focus(m_connection, XCB_INPUT_FOCUS_PARENT, m_previous, XCB_CURRENT_TIME);
    xcb_flush(m_connection);
}
