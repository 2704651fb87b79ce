#pragma once

#include <QString>

// Caption of every message box that brings no caption of its own.
inline QString appTitle() { return QStringLiteral("Virelta for Windows95"); }
