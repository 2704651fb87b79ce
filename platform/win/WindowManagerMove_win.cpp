#include "platform/WindowManagerMove.h"

#include <QCursor>
#include <QGuiApplication>
#include <QWidget>

#include <windows.h>

bool WindowManagerMove::begin(QWidget *window, QPoint anchor)
{
    // Only the Windows platform plugin's windows are real system windows.
    if (QGuiApplication::platformName() != QLatin1String("windows"))
        return false;
    const HWND hwnd = reinterpret_cast<HWND>(window->winId());
    POINT cursor;
    if (!IsWindow(hwnd) || !GetCursorPos(&cursor))
        return false;
    // The pointer is a few pixels past the press by now. The window catches up first, so the
    // grab can start where the pointer is: the point pressed stays under it either way the
    // system runs the move (from the message's point, or from the pointer as Wine does).
    window->move(window->pos() + (QCursor::pos() - anchor));
    // The system's caption grab: a press on the caption as far as Windows knows, which runs
    // its own move loop until the button goes up.
    ReleaseCapture();
    SendMessageW(hwnd, WM_NCLBUTTONDOWN, HTCAPTION, MAKELPARAM(short(cursor.x), short(cursor.y)));
    return true;
}

void WindowManagerMove::follow(QWidget *window, QPoint place, FollowRequest)
{
    window->move(place);
}

bool WindowManagerMove::leftButtonHeld(const QWidget *, QPoint *)
{
    return false;
}
