#pragma once

#include <QtGlobal>

// Stored positions, sizes and state numbers are 16-bit integers, rounded to the nearest whole
// number on the way in.
namespace Int16 {

constexpr qint32 min = -32768;
constexpr qint32 max = 32767;

bool fits(qint64 value);

// Nearest whole number, halves away from zero.
qint64 round(double value);

} // namespace Int16
