#pragma once

class QFrame;

namespace SingleLineBorder {

// The border of a label drawn with a single line: a one-pixel sunken edge. Every bordered
// label of the program goes through here, so the windows cannot drift apart in their look.
void apply(QFrame *label);

} // namespace SingleLineBorder
