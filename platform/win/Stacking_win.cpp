#include "platform/Stacking.h"

#include <QGuiApplication>
#include <QWidget>

#include <windows.h>

namespace {
// Only the Windows platform plugin's windows are real system windows.
HWND systemWindow(QWidget *window)
{
    if (QGuiApplication::platformName() != QLatin1String("windows"))
        return nullptr;
    const HWND hwnd = reinterpret_cast<HWND>(window->winId());
    return IsWindow(hwnd) ? hwnd : nullptr;
}
} // namespace

void SystemWindowStacking::setOnTop(QWidget *window, bool onTop)
{
    if (const HWND hwnd = systemWindow(window))
        SetWindowPos(hwnd, onTop ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0,
                     SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

void SystemWindowStacking::hideFromTaskbar(QWidget *window)
{
    const HWND hwnd = systemWindow(window);
    if (!hwnd)
        return;
    // A tool window, never an application window: the taskbar leaves it out.
    const LONG_PTR exStyle = GetWindowLongPtrW(hwnd, GWL_EXSTYLE);
    SetWindowLongPtrW(hwnd, GWL_EXSTYLE, (exStyle | WS_EX_TOOLWINDOW) & ~LONG_PTR(WS_EX_APPWINDOW));
    // The system menu (Alt+Space: move, close) draws nothing on a frameless window; with it
    // the window is a top-level one to the window managers of other systems that run it.
    const LONG_PTR style = GetWindowLongPtrW(hwnd, GWL_STYLE);
    SetWindowLongPtrW(hwnd, GWL_STYLE, style | WS_SYSMENU);
    SetWindowPos(hwnd, nullptr, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}
