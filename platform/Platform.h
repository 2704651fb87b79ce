#pragma once

#include "platform/ColorDialog.h"
#include "platform/Desktop.h"
#include "platform/MessageBox.h"
#include "platform/SettingsBackend.h"
#include "platform/Stacking.h"
#include "platform/TickCounter.h"

// Everything the windows ask of the operating system, handed to them in one piece. The
// program gets the real services (SystemPlatform); tests hand in doubles.
//
// The rule for what goes through here: a service whose answer the windows act on, or whose
// effect a unit test has to see, is an interface in this struct with a double in
// tests/doubles/ (the time, the settings, what the user is told and asks, the on-top state,
// the clipboard, the screens, the pointer, the program's folder, the end of the process).
// The rest of platform/ is free functions or classes used directly, and each header of them
// says which of these reasons it has for needing no double:
// - it only hands a window to the window system, and what it does shows only there, so the
//   end-to-end tests check it on a real X server under a real window manager; on Qt's
//   offscreen platform, where the unit tests run, it does only what Qt alone would (a
//   plain show, pos(), no canvas) (WindowActivation, WindowPlace, WindowManagerMove,
//   ServerCanvas; InputHintUntilMapped and X11Connection, which only platform/ sees);
// - it watches the events Qt hands a window, which a unit test can send as they are, and
//   leaves the choice to a plain function the unit tests call (PlacementWatch, whose
//   sighting StoredPlace::toSave judges; WindowDragger);
// - it serves the process as a whole, from main() before the windows exist or after they
//   are gone, which no unit test runs, and the end-to-end tests check it by starting and
//   ending the program (DisplayEnvironment, ShutdownSignals, UnexpectedExit, Console, whose
//   one choice that differs by system CommandLine::parse also takes as a parameter);
// - it computes the same on every machine and is tested as it is (Cp932).
// A new service takes the first road unless one of these reasons holds for it.
struct Platform
{
    TickCounter &tick;
    SettingsBackend &store;
    MessageBoxService &messageBox;
    ColorDialogService &colorDialog;
    WindowStacking &stacking;
    ClipboardService &clipboard;
    ScreenService &screens;
    MousePointerService &pointer;
    ProgramLocation &location;
    ProcessControl &process;
};

class SystemPlatform
{
public:
    Platform platform();

private:
    SystemTickCounter m_tick;
    QtSettingsBackend m_store;
    QtMessageBox m_messageBox;
    QtColorDialog m_colorDialog;
    SystemWindowStacking m_stacking;
    QtClipboard m_clipboard;
    QtScreens m_screens;
    QtMousePointer m_pointer;
    RunningProgramLocation m_location;
    ImmediateExit m_process;
};
