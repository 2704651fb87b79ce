#include "platform/x11/FocusGivenBack.h"

#include "platform/x11/X11Connection.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <cstdlib>

namespace {

// Long enough for a window manager to have focused the window it mapped, short enough that a
// user has hardly reached it.
constexpr int startMs = 1500;
// _NET_ACTIVE_WINDOW's source field: a request on the user's behalf.
constexpr quint32 fromPager = 2;

// Whether the server sent an event after it took the request of this sequence number (the
// numbers wrap).
bool sentSince(const xcb_generic_event_t *event, quint32 sequence)
{
    return qint32(event->full_sequence - sequence) >= 0;
}

} // namespace

FocusGivenBack::FocusGivenBack(xcb_connection_t *c, QWindow *window, xcb_window_t previous)
    : QObject(window)
    , m_connection(c)
    , m_window(window)
    , m_id(xcb_window_t(window->winId()))
    , m_previous(previous)
    , m_start(startMs)
{
    window->installEventFilter(this);
    // Whether another window comes over it; Qt does not ask the server for this itself.
    X11Connection::selectEvents(c, m_id, XCB_EVENT_MASK_VISIBILITY_CHANGE, true);
    QCoreApplication::instance()->installNativeEventFilter(this);
    m_watchingCover = true;
    QTimer::singleShot(startMs, this, [this] { stopWatchingCover(); });
}

FocusGivenBack::~FocusGivenBack()
{
    // Here the window may be gone already: its event mask is left as it is.
    if (m_watchingCover)
        QCoreApplication::instance()->removeNativeEventFilter(this);
}

void FocusGivenBack::stopWatchingCover()
{
    if (!m_watchingCover)
        return;
    m_watchingCover = false;
    QCoreApplication::instance()->removeNativeEventFilter(this);
    X11Connection::selectEvents(m_connection, m_id, XCB_EVENT_MASK_VISIBILITY_CHANGE, false);
    xcb_flush(m_connection);
}

void FocusGivenBack::finish()
{
    stopWatchingCover();
    deleteLater();
}

bool FocusGivenBack::nativeEventFilter(const QByteArray &eventType, void *message, qintptr *)
{
    if (eventType != "xcb_generic_event_t")
        return false;
    const auto *event = static_cast<const xcb_generic_event_t *>(message);
    if (X11Connection::eventType(event) != XCB_VISIBILITY_NOTIFY)
        return false;
    const auto *visibility = reinterpret_cast<const xcb_visibility_notify_event_t *>(event);
    if (visibility->window != m_id)
        return false;
    const bool covered = visibility->state == XCB_VISIBILITY_FULLY_OBSCURED;
    if (!m_gaveBack || !sentSince(event, m_giveBackSequence)) {
        // A window over the gadget before the focus went back is none of the give-back's doing.
        m_coveredBeforeGiveBack = covered;
        return false;
    }
    if (covered && !m_coveredBeforeGiveBack && !m_start.hasExpired())
        coveredAfterGiveBack();
    return false;
}

// A window manager whose frames show one window at a time (StumpWM's) may put the window that
// got the focus back over the gadget and keep the gadget mapped under it. Where the gadget was
// asked to stay on top, being covered is not the user's choice: seen only with the focus, it
// keeps it. With the pin out, a window that comes over it is ordinary stacking.
void FocusGivenBack::coveredAfterGiveBack()
{
    const std::vector<xcb_atom_t> states =
        X11Connection::atomList(m_connection, m_id, X11Connection::atom(m_connection, "_NET_WM_STATE"));
    if (std::find(states.begin(), states.end(), X11Connection::atom(m_connection, "_NET_WM_STATE_ABOVE")) ==
        states.end())
        return;
    takeFocusBack();
    finish();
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
        finish();
        break;
    case QEvent::MouseButtonPress:
        if (m_gaveBack)
            takeFocusWhereStillCountedActive();
        finish();
        break;
    case QEvent::KeyPress:
        finish();
        break;
    case QEvent::Expose:
        // A window manager that shows one window at a time where the focus is (notion's
        // frames) hides the gadget again once the focus has gone back: seen only with the
        // focus, it keeps it. Later, a hidden gadget is the user's doing (another workspace).
        if (m_gaveBack && !m_window->isExposed() && !m_start.hasExpired()) {
            takeFocusBack();
            finish();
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
    if (X11Connection::inputFocus(m_connection) == id || X11Connection::activeWindow(m_connection) != id)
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
    m_giveBackSequence = X11Connection::sendToWindowManager(m_connection, m_previous,
                                                            X11Connection::atom(m_connection, "_NET_ACTIVE_WINDOW"),
                                                            {fromPager, XCB_CURRENT_TIME, 0, 0, 0})
                             .sequence;
    xcb_set_input_focus(m_connection, XCB_INPUT_FOCUS_PARENT, m_previous, XCB_CURRENT_TIME);
    xcb_flush(m_connection);
}
