#pragma once

#include "platform/PlacementSighting.h"

#include <QDeadlineTimer>
#include <QObject>
#include <QPoint>

#include <functional>
#include <optional>

class QWidget;

// Tells a place the window manager forced on a window from a place the user chose. Some window
// managers ignore where a new window asks to stand and put it where they like as they map it;
// saving that spot at the next close would lose the user's own place for every later session.
//
// The window's place is taken once it has appeared, where the window manager has put it: when
// it is first exposed, and on X11 a moment later, as some window managers there (sway with
// XWayland windows) move a window only once its first frame is drawn. The place it stands at
// is the user's when it is where the window asked to be, or when it was moved after it
// appeared (a drag of the program's own, or a move by the window manager at the user's hand).
//
// No double (the rule is in Platform.h): it reads the events Qt hands the window, and
// StoredPlace::toSave, which judges its sighting, is unit-tested on its own.
class PlacementWatch final : public QObject
{
    Q_OBJECT

public:
    // `standing` says where the window stands, in the terms it saves its place in.
    PlacementWatch(QWidget *window, std::function<QPoint()> standing);

    // The place the window asks for before it is shown.
    void setAsked(QPoint asked);
    // A move the program made at the user's hand.
    void userMoved();
    // How to put the window at a place again, where the window manager put it off the place it
    // asked for as it mapped it; without one it is left where it landed.
    void setMover(std::function<void(QPoint)> moveTo);

    // Where the window itself stands inside any frame around it. Where it stands there at the
    // place it asked for while `standing` does not, when the window has settled (or is moved
    // by the user before), the window manager places the window and not its frame, and from
    // then on that is where it stands.
    void setOwnCorner(std::function<QPoint()> ownCorner);

    // Where the window stands now, in the terms it saves its place in and asks for it in.
    QPoint standing() const;

    // What it has seen so far, for StoredPlace::toSave.
    PlacementSighting sighting() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void takeLandingPlace();
    void noticeWindowPlacedNotFrame();
    void askAgainWhereMoved();

    QWidget *m_window;
    std::function<QPoint()> m_standing;
    std::function<void(QPoint)> m_moveTo;
    std::function<QPoint()> m_ownCorner;
    std::optional<QPoint> m_asked;
    std::optional<QPoint> m_landed;
    QDeadlineTimer m_settling{0}; // expired unless the window has only just appeared
    bool m_userMoved = false;
    bool m_askedAgain = false; // the place was asked for once more after the window appeared
    bool m_ownCornerIsPlace = false; // the window manager puts the window itself where asked
};
