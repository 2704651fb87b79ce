#pragma once

#include "app/StoredPlace.h"

#include <QList>
#include <QObject>
#include <QPoint>
#include <QRect>
#include <QSize>

class PlacementWatch;
class QWidget;

// Keeps a window's stored place, the same way for the uptime window and the help viewer and on
// every window manager: the window opens at the stored place (rescued onto today's screens),
// stands where the window system has the corner of its frame (WindowPlace::topLeft), is asked
// for that place once more where the window manager put it elsewhere as it mapped it, and
// saves at close what StoredPlace::toSave makes of what the placement watch saw.
class PlaceKeeper final : public QObject
{
    Q_OBJECT

public:
    // A child of `window`, the window whose place it keeps.
    explicit PlaceKeeper(QWidget *window);

    // Puts the window, not yet shown, at the stored place (twips) as far as today's `screens`
    // show it, and returns that place in pixels.
    QPoint restore(TwipsPlace stored, const QList<QRect> &screens);

    // Where the window stands now.
    QPoint standing() const;

    // Resizes the shown window with its frame's corner where it stands.
    void resizeInPlace(const QSize &size);

    // The place to save at close, in twips; from then on it is the stored one.
    TwipsPlace toSave();

public Q_SLOTS:
    // A move the program made at the user's hand (a drag on the window).
    void userMoved();

private:
    QWidget *m_window;
    PlacementWatch *m_watch;
    // The window's stored place in twips, as read when it opened or as last saved: written
    // back when only the window manager moved the window.
    qint32 m_SavedTop = 0;
    qint32 m_SavedLeft = 0;
};
