#pragma once

#include <QPoint>

#include <optional>

// What the placement watch has seen of a window's place since it was asked to open, all in the
// terms the window saves its place in; the window decides from it at close which place to keep.
struct PlacementSighting
{
    std::optional<QPoint> asked;  // where the window asked to open, once it has
    std::optional<QPoint> landed; // where it stood once it had appeared
    QPoint standing;              // where it stands now
    bool movedByUser = false;     // a drag, or a move by the window manager at the user's hand
    // False only during the moment after it appeared in which some window managers still
    // move a new window on their own.
    bool settled = true;
};
