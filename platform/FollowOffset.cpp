#include "platform/FollowOffset.h"

#include <algorithm>

QPoint FollowOffset::learned(QPoint asked, QPoint landed, QPoint inFrame)
{
    const QPoint shortBy = asked - landed;
    if (shortBy == inFrame)
        return inFrame;
    // A border is as wide on every side, and lies within the frame's reach on both.
    const bool insideBorder = shortBy.x() > 0 && shortBy.x() == shortBy.y()
                              && shortBy.x() <= std::min(inFrame.x(), inFrame.y());
    return insideBorder ? shortBy : QPoint();
}
