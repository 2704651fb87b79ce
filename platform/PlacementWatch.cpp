#include "platform/PlacementWatch.h"

#include "platform/DesktopWorkarounds.h"

#include <QEvent>
#include <QGuiApplication>
#include <QTimer>
#include <QWidget>
#include <QWindow>

namespace {

constexpr int settleMs = 500;

} // namespace

PlacementWatch::PlacementWatch(QWidget *window, std::function<QPoint()> standing)
    : QObject(window)
    , m_window(window)
    , m_standing(std::move(standing))
{
    window->installEventFilter(this);
}

void PlacementWatch::setAsked(QPoint asked)
{
    m_asked = asked;
}

void PlacementWatch::userMoved()
{
    m_userMoved = true;
}

void PlacementWatch::setMover(std::function<void(QPoint)> moveTo)
{
    m_moveTo = std::move(moveTo);
}

void PlacementWatch::setOwnCorner(std::function<QPoint()> ownCorner)
{
    m_ownCorner = std::move(ownCorner);
}

QPoint PlacementWatch::standing() const
{
    return m_ownCornerIsPlace ? m_ownCorner() : m_standing();
}

PlacementSighting PlacementWatch::sighting() const
{
    // sway centres a new window and weston puts it top left, wherever it asked to be; the
    // place it landed at is theirs, not the user's to keep. Turned off, every place the window
    // stands at counts as the user's.
    // desktop-workaround: place-forced-at-map
    if (!DesktopWorkarounds::appliesWhereSeen(DesktopWorkarounds::placeForcedAtMap))
        return {std::nullopt, std::nullopt, standing(), m_userMoved, true};
    return {m_asked, m_landed, standing(), m_userMoved, m_settling.hasExpired()};
}

bool PlacementWatch::eventFilter(QObject *watched, QEvent *event)
{
    // The platform window exists from the widget's show event on; it is exposed once mapped,
    // after the window manager has placed it.
    if (watched == m_window && event->type() == QEvent::Show && m_window->windowHandle())
        m_window->windowHandle()->installEventFilter(this);
    else if (watched == m_window->windowHandle() && event->type() == QEvent::Expose && !m_landed
             && m_window->windowHandle()->isExposed())
        takeLandingPlace();
    return false;
}

void PlacementWatch::takeLandingPlace()
{
    noticeWindowPlacedNotFrame();
    m_landed = standing();
    askAgainWhereMoved();
    // Long enough for a placement that follows the first frame, short enough that a user
    // hardly moves a window that has just appeared.
    if (QGuiApplication::platformName() == QLatin1String("xcb")) {
        m_settling.setRemainingTime(settleMs);
        QTimer::singleShot(settleMs, this, [this] {
            if (m_userMoved)
                return;
            noticeWindowPlacedNotFrame();
            m_landed = standing();
            askAgainWhereMoved();
        });
    }
}

void PlacementWatch::noticeWindowPlacedNotFrame()
{
    // The standard has a move put the frame's corner where asked, but some window managers put
    // the window itself there, inside the frame (spectrwm, gravity unread). Saved as the
    // frame's corner, the place would then move by the window's place in its frame at every
    // session; the window's own corner is what the next start's request gives back. Seen only
    // where the window stands exactly at the place it asked and its frame's corner does not, at
    // the last look before the user moves it: as it is first exposed, awesome too has the window
    // itself where it asked, its frame's border out of it, and the frame's corner there half a
    // second later.
    // desktop-workaround: window-placed-not-frame
    if (!m_ownCorner || !m_asked || !DesktopWorkarounds::appliesWhereSeen(DesktopWorkarounds::windowPlacedNotFrame))
        return;
    m_ownCornerIsPlace = m_ownCorner() == *m_asked && m_standing() != *m_asked;
}

void PlacementWatch::askAgainWhereMoved()
{
    // The place the user sees has to be the place saved and asked for again at the next start,
    // or the window would open off it at every session. Some window managers put a new window
    // elsewhere than it asked (i3: by the border and title bar it reserves, though it draws
    // none for the gadget), or Qt moves a framed window once it learns of the frame, yet a
    // move asked for once it is mapped is obeyed. Asked once, never again, so a window manager
    // that insists keeps its place (and the stored one is kept).
    // desktop-workaround: place-changed-at-map
    if (m_askedAgain || !m_moveTo || !m_asked || *m_landed == *m_asked || m_userMoved
        || !DesktopWorkarounds::appliesWhereSeen(DesktopWorkarounds::placeChangedAtMap))
        return;
    m_askedAgain = true;
    m_moveTo(*m_asked);
}
