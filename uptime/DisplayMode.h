#pragma once

#include <QtGlobal>

// The program-wide display mode: 0 framed, 1 compact. A stored value other than 0 or 1 is
// kept as read: it shows the compact look, which the double-click then leaves alone.
namespace DisplayMode {
constexpr qint16 framed = 0;
constexpr qint16 compact = 1;
} // namespace DisplayMode

extern qint16 BigSmall;
