#pragma once

#include <QObject>
#include <QSet>

#include <functional>

class QWidget;

// Gives the focus back to the uptime window after something opened from it has closed: the
// options menu, a box or dialog that a menu command shows, the help viewer. It is armed as the
// menu or box opens, remembering whether the window had the focus then, and fired as that
// closes; the window asks for the focus back only if it had it, so a menu used with the mouse
// over another program leaves that program in front.
//
// Every menu command runs through runCommand(), so a command need not know about the focus:
// a box it shows and closes again holds the return until the command is done; a window it
// leaves open (the help viewer) takes the return over and fires it when it hides.
class FocusReturn : public QObject
{
public:
    explicit FocusReturn(QWidget *window);

    // As a menu or box opens from the window.
    void arm();
    // As the box closes: the focus comes back now if the window had it when armed.
    void fire();
    // As the menu hides, which is before its command runs: fires once the events in hand, the
    // command among them, have been handled, unless a command is running still.
    void fireAfterMenu();
    // Runs a command chosen from the menu, as described above.
    void runCommand(const std::function<void()> &command);
    // From the shutdown on, the focus is never asked back.
    void stop() { m_stopped = true; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QList<QWidget *> openWindows() const;
    void watch(QWidget *opened);
    void giveBack();

    QWidget *m_window;
    bool m_hadFocus = false;       // armed, and the window had the focus then
    int m_commandsRunning = 0;     // a box shown by a command runs an event loop of its own
    QSet<QObject *> m_watched;     // windows left open by a command, that fire when they hide
    bool m_stopped = false;
};
