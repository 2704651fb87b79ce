#pragma once

// How the system draws text, where it decides which installed face stands in for a family the
// windows name. A constant of the system it is built for, which no double replaces: each
// build's unit tests measure the text with it as it is (tst_formzorvik).
namespace FontRendering {

// Whether a bold the face has no bold of its own for is drawn a pixel wider per glyph, as
// Windows' GDI draws it; FreeType, on Linux, keeps each glyph's advance.
bool syntheticBoldWidensGlyphs();

} // namespace FontRendering
