#include "app/Twips.h"

#include <cmath>

namespace Twips {

int toPixels(double twips)
{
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
    return {toPixels(left), toPixels(top), toPixels(width), toPixels(height)};
}

QSize toPixels(QSizeF twips)
{
    return {toPixels(twips.width()), toPixels(twips.height())};
}

} // namespace Twips
