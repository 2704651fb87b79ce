#include "platform/PlacementWatch.h"

#include <QEvent>
#include <QWidget>
#include <QWindow>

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

bool PlacementWatch::standsOnlyWhereForced() const
{
    if (m_userMoved || !m_asked || !m_landed || *m_landed == *m_asked)
        return false;
    return m_standing() == *m_landed;
}

bool PlacementWatch::eventFilter(QObject *watched, QEvent *event)
{
    // The platform window exists from the widget's show event on; it is exposed once mapped,
    // after the window manager has placed it.
    if (watched == m_window && event->type() == QEvent::Show && m_window->windowHandle())
        m_window->windowHandle()->installEventFilter(this);
    else if (watched == m_window->windowHandle() && event->type() == QEvent::Expose && !m_landed
             && m_window->windowHandle()->isExposed())
        m_landed = m_standing();
    return false;
}
