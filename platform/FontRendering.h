#pragma once

// How the system draws text, where it decides which installed face stands in for a family the
// windows name: a function of the system alone, the same for every window (no double needed).
namespace FontRendering {

// Whether a bold the face has no bold of its own for is drawn a pixel wider per glyph, as
// Windows' GDI draws it; FreeType, on Linux, keeps each glyph's advance.
bool syntheticBoldWidensGlyphs();

} // namespace FontRendering
