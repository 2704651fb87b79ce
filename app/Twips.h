#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

class QWidget;

// Every place and size of the windows is kept in twips, 1/1440 inch; at 96 dots per inch
// that is 15 twips to a logical pixel. All conversions go through here so the rounding is
// the same everywhere.
// A control's place and size in twips, as (left, top) and width × height.
struct TwipsRect
{
    int left, top, width, height;
};

namespace Twips {

constexpr int perPixel = 15;

int toPixels(double twips);
double fromPixels(int pixels);
QPoint toPixels(double left, double top);
QRect toPixels(double left, double top, double width, double height);
QRect toPixels(const TwipsRect &r);

// Puts a control at its place, converted to pixels.
void place(QWidget *control, const TwipsRect &r);

} // namespace Twips
