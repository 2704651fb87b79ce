#include "platform/WindowDragger.h"

#include "platform/DesktopWorkarounds.h"
#include "platform/FollowOffset.h"
#include "platform/WindowManagerMove.h"
#include "platform/WindowPlace.h"

#include <QMouseEvent>
#include <QTimer>
#include <QWidget>
#include <QWindow>

namespace {
// Small enough that the window follows at once, large enough that the jitter of a click or a
// double-click does not hand the pointer to the window manager.
constexpr int dragThreshold = 3;
// How often the pointer is read while a window manager that was asked to move the window
// holds the pointer; only during a drag.
constexpr int watchIntervalMs = 30;
// Readings in a row with the pointer gone on and the window still, before the program moves it.
constexpr int stillReadings = 2;
// Readings of the window's place, after the drag's first request, before the program stops
// waiting to see where it landed (a window manager that ignored it).
constexpr int firstFollowReadings = 10;
} // namespace

WindowDragger::WindowDragger(QWidget *window)
    : QObject(window)
    , m_window(window)
    , m_watch(new QTimer(this))
{
    m_watch->setInterval(watchIntervalMs);
    connect(m_watch, &QTimer::timeout, this, &WindowDragger::watchAskedMove);
}

void WindowDragger::attach(QWidget *control)
{
    control->installEventFilter(this);
}

bool WindowDragger::eventFilter(QObject *, QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() == Qt::LeftButton)
            onPress(mouse);
        break;
    }
    case QEvent::MouseMove:
        onMove(static_cast<QMouseEvent *>(event));
        break;
    case QEvent::MouseButtonRelease:
        if (static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton)
            onRelease();
        break;
    default:
        break;
    }
    return false; // the control still sees every event
}

void WindowDragger::onPress(QMouseEvent *event)
{
    // A new press always starts afresh: after a system move the release may never reach us
    // (QTBUG-102488), and that must not leave the next press stuck.
    m_mode = Mode::pressed;
    m_watch->stop();
    m_pointerWatched = false;
    m_followed = false;
    m_firstFollow.reset();
    m_wanted.reset();
    m_pressGlobal = event->globalPosition().toPoint();
    // Where the window system has the window, in the terms a move takes: Qt's own idea leaves
    // out a border the window manager puts on the window itself (bspwm), and the window would
    // end a border's width off the pointer's travel.
    m_windowAtPress = WindowPlace::topLeft(m_window);
}

void WindowDragger::onMove(QMouseEvent *event)
{
    if (!m_window || !(event->buttons() & Qt::LeftButton)) {
        if (m_mode == Mode::manual || m_mode == Mode::pressed)
            m_mode = Mode::idle;
        return;
    }
    const QPoint global = event->globalPosition().toPoint();
    if (m_mode == Mode::system && moveNotTaken(global))
        m_mode = Mode::manual;
    if (m_mode == Mode::pressed) {
        if ((global - m_pressGlobal).manhattanLength() < dragThreshold)
            return;
        Q_EMIT dragStarted();
        // Set first: on Windows the system's move loop runs inside begin() and hands us the
        // pointer's moves meanwhile, which must not start a second move.
        m_mode = Mode::system;
        if (WindowManagerMove::begin(m_window, m_pressGlobal)) {
            m_askedAt = global;
            m_stillReadings = 0;
            if (DesktopWorkarounds::appliesWhereSeen(DesktopWorkarounds::moveNotTaken)) {
                m_pointerWatched = true;
                m_watch->start();
            }
            return;
        }
        m_mode = Mode::manual;
    }
    if (m_mode == Mode::manual)
        followPointer(global);
}

// Window managers differ in what they put at the place a request names: the standard has the
// frame's corner there, spectrwm the window itself. Where the first request lands tells which,
// and the later ones make up for it, so the window stays on the pointer's travel.
// desktop-workaround: move-not-taken
void WindowDragger::followPointer(QPoint global)
{
    const QPoint place = m_windowAtPress + (global - m_pressGlobal);
    if (!DesktopWorkarounds::appliesWhereSeen(DesktopWorkarounds::moveNotTaken)) {
        m_window->move(place);
        return;
    }
    if (!m_followed) {
        m_followed = true;
        m_followOffset = QPoint();
        m_inFrame = WindowPlace::toDesktop(m_window, QPoint()) - m_windowAtPress;
        m_firstFollow = place;
        m_firstFollowReadings = 0;
        WindowManagerMove::follow(m_window, place, m_followRequest);
        // Where the move is done at once (no window manager, Windows, a quick one), nothing waits.
        if (firstFollowLanded(false))
            followAfterFirst(place);
        else
            m_watch->start();
        return;
    }
    if (m_firstFollow && !firstFollowLanded(false)) {
        m_wanted = place;
        return;
    }
    m_wanted.reset();
    WindowManagerMove::follow(m_window, place + m_followOffset, m_followRequest);
}

// Whether the drag's first request has been seen done, learning then what later ones add; one
// that moved nothing for long enough counts as done and teaches what the window's place tells.
bool WindowDragger::firstFollowLanded(bool waitedEnough)
{
    const QPoint standing = WindowPlace::topLeft(m_window);
    if (standing == m_windowAtPress && !waitedEnough)
        return false;
    // Nothing moved: a window manager that offers the preferred request may ignore it and
    // still obey a plain move (evilwm). The first request is asked again both ways and waited
    // for anew; the later drags of the run ask both ways from the start.
    if (standing == m_windowAtPress && m_followRequest == WindowManagerMove::FollowRequest::preferred) {
        m_followRequest = WindowManagerMove::FollowRequest::both;
        m_firstFollowReadings = 0;
        WindowManagerMove::follow(m_window, *m_firstFollow, m_followRequest);
        return false;
    }
    m_followOffset = FollowOffset::learned(*m_firstFollow, standing, m_inFrame);
    m_firstFollow.reset();
    return true;
}

// Once the first request is seen done: the window goes to the last place wanted while it was
// on its way (the drag may have ended meanwhile), or to the first one's again where that fell
// short.
void WindowDragger::followAfterFirst(QPoint first)
{
    if (m_wanted || m_followOffset != QPoint())
        WindowManagerMove::follow(m_window, m_wanted.value_or(first) + m_followOffset, m_followRequest);
    m_wanted.reset();
}

// lwm takes the pointer at the request and moves nothing until the button goes up: the
// program sees none of the pointer's moves, so it reads the pointer itself meanwhile. Once
// the window has moved, the window manager runs the move, and the watch ends.
// desktop-workaround: move-not-taken
void WindowDragger::watchAskedMove()
{
    if (m_firstFollow) {
        if (!m_window) {
            onRelease();
            return;
        }
        const QPoint first = *m_firstFollow;
        if (!firstFollowLanded(++m_firstFollowReadings >= firstFollowReadings))
            return;
        followAfterFirst(first);
    }
    if (!m_pointerWatched) {
        m_watch->stop();
        return;
    }
    QPoint global;
    if (!m_window || !WindowManagerMove::leftButtonHeld(m_window, &global)) {
        onRelease();
        return;
    }
    if (m_mode == Mode::system) {
        if (WindowPlace::topLeft(m_window) != m_windowAtPress) {
            m_watch->stop();
            return;
        }
        if ((global - m_askedAt).manhattanLength() < dragThreshold || ++m_stillReadings < stillReadings)
            return;
        m_mode = Mode::manual;
    }
    if (m_mode == Mode::manual)
        followPointer(global);
}

// A window manager that moves the window takes the pointer for it, and the program sees no
// more of its moves; one that lists the move in _NET_SUPPORTED and does nothing (lwm) leaves
// them coming while the window stands still. Where the program can then take the pointer
// itself, nobody else holds it, and the window follows it from here.
// desktop-workaround: move-not-taken
bool WindowDragger::moveNotTaken(QPoint global)
{
    if (!DesktopWorkarounds::appliesWhereSeen(DesktopWorkarounds::moveNotTaken)
        || (global - m_askedAt).manhattanLength() < dragThreshold || WindowPlace::topLeft(m_window) != m_windowAtPress)
        return false;
    QWindow *handle = m_window->windowHandle();
    if (!handle || !handle->setMouseGrabEnabled(true))
        return false;
    m_grabbed = true;
    return true;
}

void WindowDragger::onRelease()
{
    m_mode = Mode::idle;
    m_pointerWatched = false;
    // A first request still on its way keeps the watch, which then asks for the drag's last place.
    if (!m_firstFollow)
        m_watch->stop();
    if (m_grabbed && m_window && m_window->windowHandle())
        m_window->windowHandle()->setMouseGrabEnabled(false);
    m_grabbed = false;
}
