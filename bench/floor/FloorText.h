#pragma once

#include <QString>

#include <time.h>

// The floor's text: the time since boot in the gadget's own shape, so that both draw the same
// glyphs from the same fonts and only the work around them differs.
namespace FloorText {

constexpr long secondsPerMinute = 60;
constexpr long secondsPerHour = 3600;

inline QString fromSeconds(long seconds)
{
    return QString::asprintf("%02ld時間%02ld分%02ld秒", seconds / secondsPerHour,
                             seconds % secondsPerHour / secondsPerMinute, seconds % secondsPerMinute);
}

inline QString now()
{
    timespec t{};
    clock_gettime(CLOCK_BOOTTIME, &t);
    return fromSeconds(long(t.tv_sec));
}

} // namespace FloorText
