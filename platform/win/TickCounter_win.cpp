/*
 * Reads the system's 32-bit millisecond count, which wraps after about 49.7 days.
 */
#include "platform/TickCounter.h"

#include <windows.h>

quint32 SystemTickCounter::milliseconds() const
{
    return static_cast<quint32>(GetTickCount());
}
