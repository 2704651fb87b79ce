#include "uptime/StopGuard.h"

#include "app/AppTitle.h"
#include "platform/MessageBox.h"
#include "uptime/UptimeClock.h"

#include <QTimer>
#include <QWidget>

StopGuard::StopGuard(QWidget *window, QTimer *Timer3, const UptimeClock &clock, MessageBoxService &messageBox,
                     quint32 gridFrom)
    : QObject(window)
    , m_window(window)
    , m_Timer3(Timer3)
    , m_clock(clock)
    , m_messageBox(messageBox)
    , m_gridFrom(gridFrom)
{
    m_Timer3->setInterval(UptimeClock::stopGuardIntervalMs);
    connect(m_Timer3, &QTimer::timeout, this, &StopGuard::onTimer3Timer);
}

void StopGuard::armWhenDue()
{
    if (m_Timer3->isActive() || m_clock.hours() < UptimeClock::stopAtHours)
        return;
    // The first tick falls where a guard running from the start would have ticked next.
    const quint32 sinceGridFrom = quint32(m_clock.TickMs) - m_gridFrom;
    m_Timer3->start(UptimeClock::stopGuardIntervalMs - int(sinceGridFrom % UptimeClock::stopGuardIntervalMs));
}

void StopGuard::onTimer3Timer()
{
    // From its first tick on, the guard keeps its own five seconds.
    if (m_Timer3->interval() != UptimeClock::stopGuardIntervalMs)
        m_Timer3->setInterval(UptimeClock::stopGuardIntervalMs);
    if (m_showing || m_clock.hours() < UptimeClock::stopAtHours)
        return;
    // The refresh keeps running behind the box; only one box is ever shown.
    m_showing = true;
    m_messageBox.show(m_window,
                      QStringLiteral("起動後　48日経過しました。これ以上の計測はできません。強制終了します。"),
                      MessageBoxStyle::okOnly, appTitle());
    Q_EMIT stopDue();
}
