#pragma once

#include <QColor>
#include <QtGlobal>

// Colours are stored and compared as 32-bit COLORREF values, 0x00BBGGRR: the byte order is
// the reverse of the usual RGB notation, so every conversion lives here.
namespace ColorRef {

using Value = qint32;

constexpr Value black = 0x00000000;
constexpr Value white = 0x00FFFFFF;
constexpr Value red = 0x000000FF;
constexpr Value darkYellow = 0x0000C0C0; // the default uptime text
constexpr Value teal = 0x00808000;       // the default help background

constexpr Value fromRgb(int r, int g, int b)
{
    return static_cast<Value>((b & 0xFF) << 16 | (g & 0xFF) << 8 | (r & 0xFF));
}

QColor toColor(Value colorRef);
Value fromColor(const QColor &color);

} // namespace ColorRef
