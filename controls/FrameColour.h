#pragma once

// The six colours the uptime window's frame can be shown in, in the options menu's order, which
// is also the order in which CheckedCheck visits their items.
enum class FrameColour { Silver, Black, Red, Green, Blue, Yellow };

constexpr int frameColourCount = 6;
