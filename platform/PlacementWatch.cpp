#include "platform/PlacementWatch.h"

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

PlacementSighting PlacementWatch::sighting() const
{
    return {m_asked, m_landed, m_standing(), m_userMoved, m_settling.hasExpired()};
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
    m_landed = m_standing();
    // Long enough for a placement that follows the first frame, short enough that a user
    // hardly moves a window that has just appeared.
    if (QGuiApplication::platformName() == QLatin1String("xcb")) {
        m_settling.setRemainingTime(settleMs);
        QTimer::singleShot(settleMs, this, [this] {
            if (!m_userMoved)
                m_landed = m_standing();
        });
    }
}
