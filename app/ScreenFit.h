#pragma once

#include <QList>
#include <QPoint>
#include <QRect>

// Where a window restored from the settings may open, given the screens of today's desktop.
// The screens are listed with the primary one first.
namespace ScreenFit {

// The screen that holds the largest part of `frame`, or -1 when it lies outside them all.
qsizetype screenOf(const QRect &frame, const QList<QRect> &screens);

// `frame`'s own place when any part of it is on a screen; otherwise the primary screen's
// top-left corner, so a window saved on a monitor that is gone is not lost.
QPoint rescued(const QRect &frame, const QList<QRect> &screens);

} // namespace ScreenFit
