/*
 * Converts between twips and pixels at a fixed 15 to 1 and places controls by the result; the
 * larger overloads all end in the single-number toPixels, so its rounding governs them.
 */
#include "app/Twips.h"

#include <QWidget>

#include <cmath>

namespace Twips {

int toPixels(double twips)
{
    // Rounds to the nearest pixel, halves away from zero: 7 twips give 0, 8 give 1 and -7.5 give
    // -1.
    return static_cast<int>(std::lround(twips / perPixel));
}

double fromPixels(int pixels)
{
    return static_cast<double>(pixels) * perPixel;
}

QPoint toPixels(double left, double top)
{
    return {toPixels(left), toPixels(top)};
}

QRect toPixels(double left, double top, double width, double height)
{
    // Position and size are rounded separately, so a right edge can differ from the rounded sum:
    // left 8 and width 8 give 1 + 1 = 2, while 16 twips alone give 1.
    return {toPixels(left), toPixels(top), toPixels(width), toPixels(height)};
}

QRect toPixels(const TwipsRect &r)
{
    return toPixels(r.left, r.top, r.width, r.height);
}

void place(QWidget *control, const TwipsRect &r)
{
    control->setGeometry(toPixels(r));
}

} // namespace Twips
