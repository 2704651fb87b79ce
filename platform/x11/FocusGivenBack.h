#pragma once

#include <QAbstractNativeEventFilter>
#include <QDeadlineTimer>
#include <QObject>

#include <xcb/xcb.h>

class QWindow;

// Gives the keyboard focus back to the window that had it, where the window manager gave it to
// a new window of ours that asked not to be activated, before the user touched it: Window
// Maker (its AutoFocus, on by default), pekwm (FocusNew), blackbox, matchbox and others focus
// every new window whatever its user time says. Where the window manager then hides the window
// for the focus given back (unmaps it, or puts the other window over it), it takes the focus
// back, as it is seen only with it. Only for platform/'s X11 files; it deletes itself once the
// start is over.
class FocusGivenBack final : public QObject, public QAbstractNativeEventFilter
{
public:
    // `previous` had the focus as the window was mapped; `window` is not mapped yet.
    FocusGivenBack(xcb_connection_t *c, QWindow *window, xcb_window_t previous);
    ~FocusGivenBack() override;

    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *result) override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void giveBack();
    void takeFocusBack();
    void takeFocusWhereStillCountedActive();
    void coveredAfterGiveBack();
    void stopWatchingCover();
    void finish();

    xcb_connection_t *m_connection;
    QWindow *m_window;
    xcb_window_t m_id;
    xcb_window_t m_previous;
    bool m_gaveBack = false;
    // The first request of the give-back: an event the server sent before it has another cause.
    quint32 m_giveBackSequence = 0;
    bool m_coveredBeforeGiveBack = false;
    bool m_watchingCover = false;
    QDeadlineTimer m_start; // a focus after it is the user's doing
};
