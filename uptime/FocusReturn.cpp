#include "uptime/FocusReturn.h"

#include "platform/WindowActivation.h"

#include <QAccessible>
#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

FocusReturn::FocusReturn(QWidget *window)
    : QObject(window)
    , m_window(window)
{
}

void FocusReturn::arm()
{
    m_hadFocus = m_window->isActiveWindow();
}

void FocusReturn::fire()
{
    if (!m_hadFocus)
        return;
    m_hadFocus = false;
    giveBack();
}

void FocusReturn::fireAfterMenu()
{
    QTimer::singleShot(0, this, [this] {
        if (m_commandsRunning == 0)
            fire();
    });
}

void FocusReturn::runCommand(const std::function<void()> &command)
{
    const QList<QWidget *> before = openWindows();
    ++m_commandsRunning;
    command();
    --m_commandsRunning;
    for (QWidget *window : openWindows()) {
        if (!before.contains(window)) {
            watch(window);
            return;
        }
    }
    fireAfterMenu();
}

QList<QWidget *> FocusReturn::openWindows() const
{
    QList<QWidget *> open;
    for (QWidget *window : QApplication::topLevelWidgets()) {
        const Qt::WindowType type = window->windowType();
        if (window != m_window && window->isVisible() && type != Qt::Popup && type != Qt::ToolTip)
            open.append(window);
    }
    return open;
}

void FocusReturn::watch(QWidget *opened)
{
    const bool hadFocus = m_hadFocus;
    m_hadFocus = false;
    if (!hadFocus || m_watched.contains(opened))
        return;
    m_watched.insert(opened);
    opened->installEventFilter(this);
    connect(opened, &QObject::destroyed, this, [this, opened] { m_watched.remove(opened); });
}

bool FocusReturn::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Hide && m_watched.contains(watched)) {
        m_watched.remove(watched);
        watched->removeEventFilter(this);
        // A window closed by a command, as the help command closes the viewer it replaces, is
        // no reason to come back. A window manager's close may take the focus from the window
        // before it closes it; then no window of the program has it.
        const auto *window = static_cast<QWidget *>(watched);
        const bool hadFocus = window->isActiveWindow() || !QApplication::activeWindow();
        if (m_commandsRunning == 0 && hadFocus)
            QTimer::singleShot(0, this, &FocusReturn::giveBack);
    }
    return QObject::eventFilter(watched, event);
}

void FocusReturn::giveBack()
{
    if (m_stopped || !m_window->isVisible())
        return;
    QWidget *target = m_window->focusWidget() ? m_window->focusWidget() : m_window;
    if (!m_window->isActiveWindow()) {
        // Becoming active focuses the control that had the focus, and says so.
        WindowActivation::activate(m_window);
        return;
    }
    // The focus never left the window in the toolkit's view (a popup menu takes none), so a
    // screen reader that followed the menu is told where the focus is again.
    target->setFocus(Qt::PopupFocusReason);
    QAccessibleEvent event(target, QAccessible::Focus);
    QAccessible::updateAccessibility(&event);
}
