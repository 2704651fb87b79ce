#include "platform/x11/FocusGivenBack.h"

#include "platform/x11/X11Connection.h"

#include <QEvent>
#include <QWindow>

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
    , m_previous(previous)
    , m_start(startMs)
{
    window->installEventFilter(this);
}

bool FocusGivenBack::eventFilter(QObject *, QEvent *event)
{
    switch (event->type()) {
    case QEvent::FocusIn:
        if (!m_start.hasExpired())
            giveBack();
        deleteLater();
        break;
    case QEvent::MouseButtonPress:
    case QEvent::KeyPress:
        deleteLater();
        break;
    default:
        break;
    }
    return false;
}

void FocusGivenBack::giveBack()
{
    X11Connection::sendToWindowManager(m_connection, m_previous,
                                       X11Connection::atom(m_connection, "_NET_ACTIVE_WINDOW"),
                                       {fromPager, XCB_CURRENT_TIME, 0, 0, 0});
    xcb_set_input_focus(m_connection, XCB_INPUT_FOCUS_PARENT, m_previous, XCB_CURRENT_TIME);
    xcb_flush(m_connection);
}
