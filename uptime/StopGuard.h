#pragma once

#include <QObject>

struct UptimeClock;
class MessageBoxService;
class QTimer;
class QWidget;

// The stop guard (Timer3) of the uptime window: at 1128 hours, before the tick counter could
// wrap, it tells the user once and asks the window to close. It ticks on a five-second grid from
// the start, but it is armed only once the time reaches 1128 hours: until then each tick would
// only wake the program for nothing, all day.
class StopGuard : public QObject
{
    Q_OBJECT

public:
    // Timer3 is the window's; its grid starts at the tick count `gridFrom`.
    StopGuard(QWidget *window, QTimer *Timer3, const UptimeClock &clock, MessageBoxService &messageBox,
              quint32 gridFrom);

    // After each refresh: starts Timer3 once the time has reached 1128 hours.
    void armWhenDue();

Q_SIGNALS:
    void stopDue(); // the box was answered: the window closes

private:
    void onTimer3Timer();

    QWidget *m_window;
    QTimer *m_Timer3;
    const UptimeClock &m_clock;
    MessageBoxService &m_messageBox;
    quint32 m_gridFrom;
    bool m_showing = false; // the box is up: shown once only
};
