/*
 * Converts a window's place between stored twips and pixels, both ways. On opening, restored
 * passes the converted place through ScreenFit; on closing, toSave decides between the old stored
 * place and the one the window stands at.
 */
#include "app/StoredPlace.h"

#include "app/Int16.h"
#include "app/ScreenFit.h"
#include "app/Twips.h"

namespace StoredPlace {

namespace {

qint32 twipsOf(int pixels)
{
    return qint32(Int16::round(Twips::fromPixels(pixels)));
}

bool standsOnlyWhereForced(const PlacementSighting &seen)
{
    // Also guards the dereferences below: without both a requested and a landed place there is
    // nothing to compare.
    if (seen.movedByUser || !seen.asked || !seen.landed)
        return false;
    // Still settling: where it stands now is where the window manager put it.
    const QPoint landed = seen.settled ? *seen.landed : seen.standing;
    // Asked for (0, 0), landed at (0, 27) and still there: forced, so the stored place is kept. If
    // it now stands at (50, 60), toSave gives (750, 900) twips instead.
    return landed != *seen.asked && seen.standing == landed;
}

} // namespace

QPoint pixels(TwipsPlace stored)
{
    if (stored.left == 0 && stored.top == 0)
        return {0, 0};
    return Twips::toPixels(double(stored.left), double(stored.top));
}

QPoint restored(TwipsPlace stored, const QSize &size, const QList<QRect> &screens)
{
    return ScreenFit::rescued(QRect(pixels(stored), size), screens);
}

TwipsPlace toSave(TwipsPlace stored, const PlacementSighting &seen)
{
    if (standsOnlyWhereForced(seen))
        return stored;
    return {twipsOf(seen.standing.x()), twipsOf(seen.standing.y())};
}

} // namespace StoredPlace
