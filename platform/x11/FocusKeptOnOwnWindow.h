#pragma once

#include <QObject>
#include <QPointer>

#include <xcb/xcb.h>

class QWindow;

// Gives the keyboard to a window the user opened from another window of ours, where the window
// manager, asked to activate the new one with the user's time, kept the focus on the other:
// matchbox keeps it on a window it counts as a dialog of the whole screen (the gadget) whenever
// a main window maps or asks to be activated. The program then holds the keyboard, so moving it
// between its own windows takes nothing from any other client. The window manager still names
// the other window active, and a click on an active window changes nothing there: at the
// next press on it, that window takes the keyboard back itself. Only for platform/'s X11 files;
// it deletes itself at that press or once the opened window is hidden.
class FocusKeptOnOwnWindow final : public QObject
{
public:
    // Where the server has the keyboard on another top-level window of ours, `opened` takes it.
    static void takeFromOwnWindow(xcb_connection_t *c, QWindow *opened);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // `opened` gets the keyboard from `keeper`, which has it.
    FocusKeptOnOwnWindow(xcb_connection_t *c, QWindow *opened, QWindow *keeper);

    // The top-level window of ours that has the input focus, or nullptr.
    static QWindow *ownWindowWithFocus(xcb_connection_t *c);

    xcb_connection_t *m_connection;
    QPointer<QWindow> m_opened;
    QWindow *m_keeper;
};
