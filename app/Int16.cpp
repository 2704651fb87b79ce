/*
 * Tests whole numbers against the 16-bit range and rounds to them; round does not clamp, so
 * 40000.4 gives 40000, for which fits is false.
 */
#include "app/Int16.h"

#include <cmath>

namespace Int16 {

bool fits(qint64 value)
{
    return value >= min && value <= max;
}

qint64 round(double value)
{
    return static_cast<qint64>(std::llround(value));
}

} // namespace Int16
