#pragma once

#include "platform/PlacementSighting.h"

#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QtGlobal>

// A window's top-left corner as the settings keep it, in twips.
struct TwipsPlace
{
    qint32 left = 0;
    qint32 top = 0;
};

// The rules both windows follow for their stored place: where it opens, and what is saved
// when it closes.
namespace StoredPlace {

// The stored place in pixels. A place of (0, 0) is what an empty store reads as; a place with
// either coordinate nonzero (a window at the screen's top or left edge) is a place.
QPoint pixels(TwipsPlace stored);

// Where a window of `size` opens: at its stored place while any part of it is on one of
// today's `screens` (the primary first), otherwise at the primary screen's corner.
QPoint restored(TwipsPlace stored, const QSize &size, const QList<QRect> &screens);

// The place to save at close. Where the window manager put the window against its wish and
// nobody moved it since, the stored place is still the user's and is kept; otherwise the
// place the window stands at is saved.
TwipsPlace toSave(TwipsPlace stored, const PlacementSighting &seen);

} // namespace StoredPlace
