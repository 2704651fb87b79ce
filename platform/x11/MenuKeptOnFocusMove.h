#pragma once

#include <QAbstractNativeEventFilter>

// Keeps an open menu of ours open where another client moves the keyboard focus while the
// menu holds the keyboard. A window manager whose focus follows the pointer takes the focus
// from the window the pointer leaves (twm puts it on PointerRoot), and a menu opened at the
// pointer maps right under it: the pointer leaves the window for the menu, which the window
// manager does not manage. Qt takes the FocusOut that follows as the program losing the
// keyboard and closes every menu a moment after it opened, though the menu's grab still
// brings it every key and press. Only for platform/'s X11 files; it lives as long as the
// program.
class MenuKeptOnFocusMove final : public QAbstractNativeEventFilter
{
public:
    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *result) override;

    // Installs the one filter, unless its switch is off.
    static void install();
};
