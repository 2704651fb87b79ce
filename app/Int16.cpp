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

std::optional<qint16> fromDouble(double value)
{
    if (!std::isfinite(value))
        return std::nullopt;
    const qint64 rounded = round(value);
    if (!fits(rounded))
        return std::nullopt;
    return static_cast<qint16>(rounded);
}

} // namespace Int16
