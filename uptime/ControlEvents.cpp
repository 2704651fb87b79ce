#include "uptime/ControlEvents.h"

#include <QMouseEvent>
#include <QWidget>

namespace {

int buttonNumber(Qt::MouseButton button)
{
    switch (button) {
    case Qt::LeftButton: return ControlEvents::leftButton;
    case Qt::RightButton: return ControlEvents::rightButton;
    case Qt::MiddleButton: return 4;
    default: return 0;
    }
}

} // namespace

ControlEvents::ControlEvents(QWidget *control)
    : QObject(control)
    , m_control(control)
{
    control->installEventFilter(this);
}

bool ControlEvents::eventFilter(QObject *, QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() == Qt::LeftButton)
            m_leftDown = true;
        Q_EMIT mouseDown(buttonNumber(mouse->button()));
        return true;
    }
    case QEvent::MouseButtonRelease: {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        const bool clicked = mouse->button() == Qt::LeftButton && m_leftDown
            && m_control->rect().contains(mouse->position().toPoint());
        if (mouse->button() == Qt::LeftButton)
            m_leftDown = false;
        Q_EMIT mouseUp(buttonNumber(mouse->button()));
        if (clicked)
            Q_EMIT click();
        return true;
    }
    case QEvent::MouseButtonDblClick: {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        // The second press of a double-click is no press of its own: the release after it
        // is not a click, so a quick double-click on a lamp toggles it once. Only the left
        // button double-clicks; a quick second press of another is a press, or a right press
        // soon after the menu was closed by a key would open nothing.
        if (mouse->button() == Qt::LeftButton)
            Q_EMIT dblClick();
        else
            Q_EMIT mouseDown(buttonNumber(mouse->button()));
        return true;
    }
    default:
        return false;
    }
}
