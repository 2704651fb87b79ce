#pragma once

#include <QPoint>

// No double needed: it computes the same on every machine, and tst_helpers tests it as it is.
namespace FollowOffset {

// What to add to each later request of a drag the program runs itself, learned from the
// drag's first: where that request put the window (`landed`, its frame's corner as
// WindowPlace has it) against the place asked (`asked`), where the window itself lies
// inside its frame (`inFrame`). The standard puts the frame's outer corner at the asked
// place. Window managers that put another corner of their frame there leave the frame short
// by that corner's place in it, which every later request then adds: the window's own corner
// (spectrwm: short by `inFrame`), or the corner inside the frame's X border (twm, for a
// configure request: short by the border's width, the same across and down). Any other
// landing is the window manager's own choice (kept on the screen, snapped to an edge) and
// teaches nothing.
QPoint learned(QPoint asked, QPoint landed, QPoint inFrame);

} // namespace FollowOffset
