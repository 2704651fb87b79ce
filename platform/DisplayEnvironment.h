#pragma once

// Chooses how the program reaches the display, before the application object exists.
//
// No double (the rule is in Platform.h): main() calls it before the windows exist.
namespace DisplayEnvironment {

// On a Wayland session the gadget goes through XWayland: a Wayland client can neither place
// itself at its saved coordinates nor stay above other windows. A platform the user chose
// with QT_QPA_PLATFORM is left alone. On X11 repaints go without shared memory, unless the
// user asked otherwise.
void prepare();

// Whether the display chosen (the toolkit's -platform and -display options on the command
// line, else QT_QPA_PLATFORM and DISPLAY) can be reached. Where it cannot, says so on standard
// error, as the X clients a user knows do, for main() to end with status 1; the toolkit would
// abort.
bool reachable(int argc, char *argv[]);

} // namespace DisplayEnvironment
