#pragma once

#include <QString>
#include <QtGlobal>

// Turns the millisecond tick count into the shown text "HH時間MM分SS秒". The counter is taken
// as unsigned, so the hours keep growing past 596 until the counter would wrap at about 1193;
// the stop guard ends the program at 1128 hours, long before.
struct UptimeClock
{
    static constexpr int refreshIntervalMs = 800;
    static constexpr int stopGuardIntervalMs = 5000;
    static constexpr int smallFontFromHours = 1000;
    static constexpr int stopAtHours = 1128;

    double TickMs = 0;
    double TotalSeconds = 0;
    QString HourText;
    QString MinuteText;
    QString SecondText;

    void update(quint32 tickMs);
    // The numeric value of HourText, which the font rule and the stop guard read every
    // refresh: kept from the update rather than parsed back each time.
    int hours() const { return m_hours; }
    QString caption() const;

private:
    int m_hours = 0;
};
