#include "uptime/UptimeClock.h"

#include <QStringBuilder>

#include <cmath>

namespace {

// A single leading zero below ten; larger numbers keep all their digits.
QString withLeadingZero(qint64 value)
{
    const QString digits = QString::number(value);
    return value < 10 ? QString(QLatin1Char('0') % digits) : digits;
}

} // namespace

void UptimeClock::update(quint32 tickMs)
{
    TickMs = static_cast<double>(tickMs);
    TotalSeconds = std::floor(TickMs / 1000);
    const auto hours = static_cast<qint64>(std::floor(TotalSeconds / 3600));
    const auto s = static_cast<qint32>(TotalSeconds); // at most 4,294,967
    HourText = withLeadingZero(hours);
    m_hours = int(hours);
    MinuteText = withLeadingZero((s % 3600) / 60);
    SecondText = withLeadingZero((s % 3600) % 60);
}

QString UptimeClock::caption() const
{
    // Built in one piece: the refresh makes it every 800 ms, all day.
    return HourText % QStringLiteral("時間") % MinuteText % QStringLiteral("分") % SecondText % QStringLiteral("秒");
}
