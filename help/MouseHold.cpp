#include "help/MouseHold.h"

#include <QEvent>
#include <QTimer>
#include <QWidget>

MouseHold::MouseHold(QWidget *control, QTimer *timer)
    : QObject(control)
    , m_control(control)
    , m_timer(timer)
{
    control->installEventFilter(this);
}

bool MouseHold::eventFilter(QObject *, QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: // the second press of a double-click
        // The filter sees presses that a disabled control ignores.
        if (m_control->isEnabled())
            m_timer->start();
        break;
    case QEvent::MouseButtonRelease:
        m_timer->stop();
        break;
    default:
        break;
    }
    return false;
}
