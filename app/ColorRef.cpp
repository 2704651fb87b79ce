#include "app/ColorRef.h"

namespace ColorRef {

QColor toColor(Value colorRef)
{
    // The top byte flags system colours on the original platform; a plain colour ignores it.
    const auto v = static_cast<quint32>(colorRef);
    return QColor(int(v & 0xFF), int((v >> 8) & 0xFF), int((v >> 16) & 0xFF));
}

Value fromColor(const QColor &color)
{
    const QColor rgb = color.toRgb();
    return fromRgb(rgb.red(), rgb.green(), rgb.blue());
}

} // namespace ColorRef
