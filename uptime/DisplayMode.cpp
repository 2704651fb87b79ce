/*
 * Defines the shared display mode, framed until restoreDisplayMode() loads the stored one.
 */
#include "uptime/DisplayMode.h"

qint16 BigSmall = DisplayMode::framed;
