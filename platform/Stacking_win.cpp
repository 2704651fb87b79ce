#include "platform/Stacking.h"

#include <QWidget>

#include <windows.h>

void SystemWindowStacking::setOnTop(QWidget *window, bool onTop)
{
    SetWindowPos(reinterpret_cast<HWND>(window->winId()), onTop ? HWND_TOPMOST : HWND_NOTOPMOST,
                 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

void SystemWindowStacking::hideFromTaskbar(QWidget *)
{
    // A Qt::Tool window is already a tool window there, which the taskbar leaves out.
}
