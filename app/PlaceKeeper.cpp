#include "app/PlaceKeeper.h"

#include "platform/PlacementWatch.h"
#include "platform/WindowPlace.h"

#include <QRect>
#include <QWidget>

PlaceKeeper::PlaceKeeper(QWidget *window)
    : QObject(window)
    , m_window(window)
    , m_watch(new PlacementWatch(window, [window] { return WindowPlace::topLeft(window); }))
{
    m_watch->setMover([window](QPoint place) { WindowPlace::moveTopLeft(window, place); });
    m_watch->setOwnCorner([window] { return WindowPlace::ownTopLeft(window); });
}

QPoint PlaceKeeper::restore(TwipsPlace stored, const QList<QRect> &screens)
{
    m_SavedTop = stored.top;
    m_SavedLeft = stored.left;
    // A window saved on a monitor that is gone, or far off by a damaged store, would open
    // where nobody sees it; one only partly off the screens opens where it was.
    const QPoint place = StoredPlace::restored(stored, m_window->size(), screens);
    m_watch->setAsked(place);
    m_window->move(place);
    return place;
}

QPoint PlaceKeeper::standing() const
{
    return m_watch->standing();
}

void PlaceKeeper::resizeInPlace(const QSize &size)
{
    WindowPlace::resizeInPlace(m_window, size);
}

TwipsPlace PlaceKeeper::toSave()
{
    const TwipsPlace place = StoredPlace::toSave({m_SavedLeft, m_SavedTop}, m_watch->sighting());
    m_SavedTop = place.top;
    m_SavedLeft = place.left;
    return place;
}

void PlaceKeeper::userMoved()
{
    m_watch->userMoved();
}
