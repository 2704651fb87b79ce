#include "platform/TickCounter.h"

#include <time.h>

quint32 SystemTickCounter::milliseconds() const
{
    timespec now{};
#ifdef CLOCK_BOOTTIME
    // The boot-time clock keeps counting through suspend, as the uptime shown should.
    clock_gettime(CLOCK_BOOTTIME, &now);
#else
    clock_gettime(CLOCK_MONOTONIC, &now);
#endif
    const quint64 ms = quint64(now.tv_sec) * 1000u + quint64(now.tv_nsec) / 1000000u;
    return static_cast<quint32>(ms); // wraps like the 32-bit counter
}
