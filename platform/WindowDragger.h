#pragma once

#include "platform/WindowManagerMove.h"

#include <QObject>
#include <QPoint>
#include <QPointer>

#include <optional>

class QMouseEvent;
class QTimer;
class QWidget;

// Moves a borderless window while the left button is held after a press on one of its
// controls. The window manager does the move where it can (_NET_WM_MOVERESIZE); where it
// cannot, as on an X server with no window manager, or does not although it says it can, the
// window follows the pointer itself.
//
// The drag starts once the pointer has moved from the press, so a click or a double-click on
// the same control never hands the pointer to the window manager.
//
// No double (the rule is in Platform.h): it reads the mouse events Qt hands the controls;
// the drags of tests/e2e/test_window.py and test_desktop.py check the window's moves.
class WindowDragger : public QObject
{
    Q_OBJECT

public:
    // `window` is both the window moved and the parent of the dragger.
    explicit WindowDragger(QWidget *window);

    // Watches `control`, a child of the window, for the presses that drag it.
    void attach(QWidget *control);

Q_SIGNALS:
    // The window starts to follow the pointer.
    void dragStarted();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    enum class Mode { idle, pressed, system, manual };

    void onPress(QMouseEvent *event);
    void onMove(QMouseEvent *event);
    void onRelease();
    bool moveNotTaken(QPoint global);
    void followPointer(QPoint global);
    bool firstFollowLanded(bool waitedEnough);
    void followAfterFirst(QPoint first);
    void watchAskedMove();

    Mode m_mode = Mode::idle;
    QPointer<QWidget> m_window;
    QPoint m_pressGlobal;
    QPoint m_windowAtPress;
    QPoint m_askedAt;       // where the pointer was when the window manager was asked to move
    bool m_grabbed = false; // the program took the pointer for a move it does itself
    QTimer *m_watch;        // reads the pointer while the window manager holds it, or the
                            // window's place while the drag's first request is on its way
    bool m_pointerWatched = false; // the watch reads the pointer, not only the first request
    int m_stillReadings = 0;
    // The drag's own requests: the first is asked as it is; until the window is seen where it
    // put it, the place wanted meanwhile waits; then every request adds what the first taught.
    bool m_followed = false;
    std::optional<QPoint> m_firstFollow;
    std::optional<QPoint> m_wanted;
    QPoint m_inFrame; // where the window itself lies inside its frame, at the press
    QPoint m_followOffset;
    int m_firstFollowReadings = 0;
    // How the drag's requests are asked: the preferred way until one of them moved nothing.
    WindowManagerMove::FollowRequest m_followRequest = WindowManagerMove::FollowRequest::preferred;
};
