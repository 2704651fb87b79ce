/*
 * Finds the screen that shows most of a window, and falls back to the first screen's corner when
 * none shows any of it.
 */
#include "app/ScreenFit.h"

namespace ScreenFit {

qsizetype screenOf(const QRect &frame, const QList<QRect> &screens)
{
    qsizetype best = -1;
    qint64 bestArea = 0;
    for (qsizetype i = 0; i < screens.size(); ++i) {
        const QRect common = screens[i].intersected(frame);
        // Widened before multiplying, so that the product cannot overflow an int.
        const qint64 area = qint64(common.width()) * common.height();
        // The strict comparison leaves a tie with the earlier screen. With 20 columns on screen 0
        // and 80 on screen 1, at equal heights, the answer is 1.
        if (!common.isEmpty() && area > bestArea) {
            best = i;
            bestArea = area;
        }
    }
    return best;
}

QPoint rescued(const QRect &frame, const QList<QRect> &screens)
{
    if (screenOf(frame, screens) >= 0)
        return frame.topLeft();
    return screens.isEmpty() ? QPoint(0, 0) : screens.first().topLeft();
}

} // namespace ScreenFit
