#include "platform/WindowManagerMove.h"

#include <QWidget>
#include <QWindow>

bool WindowManagerMove::begin(QWidget *window, QPoint)
{
    // The system's caption grab, which Qt sends for us.
    QWindow *handle = window->windowHandle();
    return handle && handle->startSystemMove();
}
