#pragma once

#include "platform/ColorDialog.h"
#include "platform/Desktop.h"
#include "platform/MessageBox.h"
#include "platform/SettingsBackend.h"
#include "platform/Stacking.h"
#include "platform/TickCounter.h"

// Everything the windows ask of the operating system, handed to them in one piece. The
// program gets the real services (SystemPlatform); tests hand in doubles.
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
