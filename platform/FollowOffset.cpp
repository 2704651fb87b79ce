#include "platform/FollowOffset.h"

QPoint FollowOffset::learned(QPoint asked, QPoint landed, QPoint inFrame)
{
    return landed == asked - inFrame ? inFrame : QPoint();
}
