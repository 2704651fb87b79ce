/*
 * Shows widgets with or without asking for the focus.
 */
#include "platform/WindowActivation.h"

#include <QWidget>

void WindowActivation::showWithoutFocus(QWidget *window)
{
    window->setAttribute(Qt::WA_ShowWithoutActivating);
    window->show();
}

void WindowActivation::activate(QWidget *window)
{
    window->activateWindow();
}

void WindowActivation::showAsked(QWidget *window)
{
    // Shown first: activateWindow() has no effect on a hidden window.
    window->show();
    activate(window);
}
