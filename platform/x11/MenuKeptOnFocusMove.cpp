#include "platform/x11/MenuKeptOnFocusMove.h"

#include "platform/DesktopWorkarounds.h"
#include "platform/x11/X11Connection.h"

#include <QApplication>

#include <xcb/xcb.h>

bool MenuKeptOnFocusMove::nativeEventFilter(const QByteArray &eventType, void *message, qintptr *)
{
    if (eventType != "xcb_generic_event_t")
        return false;
    const auto *event = static_cast<const xcb_generic_event_t *>(message);
    if (X11Connection::eventType(event) != XCB_FOCUS_OUT)
        return false;
    // Mode WhileGrabbed: the focus moved while a grab holds the keyboard. While a menu of ours
    // is open, that grab is the menu's, so the keys still come to it wherever the focus went.
    const auto *focus = reinterpret_cast<const xcb_focus_out_event_t *>(event);
    return focus->mode == XCB_NOTIFY_MODE_WHILE_GRABBED && QApplication::activePopupWidget();
}

// desktop-workaround: focus-moved-under-menu
void MenuKeptOnFocusMove::install()
{
    static bool installed = false;
    if (installed || !DesktopWorkarounds::appliesWhereSeen(DesktopWorkarounds::focusMovedUnderMenu))
        return;
    installed = true;
    QCoreApplication::instance()->installNativeEventFilter(new MenuKeptOnFocusMove);
}
