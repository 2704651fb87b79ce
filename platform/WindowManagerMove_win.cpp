#include "platform/WindowManagerMove.h"

#include <QCursor>
#include <QGuiApplication>
#include <QWidget>

#include <windows.h>

bool WindowManagerMove::begin(QWidget *window, QPoint anchor)
{
    // The system's caption grab: a press on the caption as far as Windows knows, which starts
    // its own move loop and returns when the button goes up. Qt's startSystemMove() declines
    // windows without a system menu, as this frameless one is.
    // Only the Windows platform plugin's windows are real system windows.
    if (QGuiApplication::platformName() != QLatin1String("windows"))
        return false;
    const HWND hwnd = reinterpret_cast<HWND>(window->winId());
    POINT cursor;
    if (!IsWindow(hwnd) || !GetCursorPos(&cursor))
        return false;
    // The grab is anchored where the button went down, a few pixels before the pointer now.
    const qreal ratio = window->devicePixelRatioF();
    const QPoint back = (QCursor::pos() - anchor) * ratio;
    const LPARAM at = MAKELPARAM(short(cursor.x - back.x()), short(cursor.y - back.y()));
    ReleaseCapture();
    SendMessageW(hwnd, WM_NCLBUTTONDOWN, HTCAPTION, at);
    return true;
}
