#pragma once

#include <QAbstractNativeEventFilter>

#include <xcb/xcb.h>

// Keeps the keyboard focus on an open modal box where the window manager hands it back to
// the window the box blocks. Qt answers the blocked window's FocusIn and FocusOut alike by
// asking the window manager to activate the box, and where the window manager activates it by
// focusing the blocked window first (matchbox, with the box transient for it), each answer
// brings two more: the program spins and never gets to the user's keys. Where the window
// manager already counts the box as its active window, neither event reaches Qt, and the box
// takes the focus itself where the blocked window got it: no request goes to the window
// manager, so nothing sends the focus back. Only for platform/'s X11 files; it
// lives as long as the program.
class FocusKeptOnModalBox final : public QAbstractNativeEventFilter
{
public:
    explicit FocusKeptOnModalBox(xcb_connection_t *c);

    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *result) override;

private:
    xcb_connection_t *m_connection;
};
