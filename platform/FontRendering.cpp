/*
 * Answers from the build's target system: true on Windows, false elsewhere.
 */
#include "platform/FontRendering.h"

#include <QtGlobal>

namespace FontRendering {

bool syntheticBoldWidensGlyphs()
{
#ifdef Q_OS_WIN
    return true;
#else
    return false;
#endif
}

} // namespace FontRendering
