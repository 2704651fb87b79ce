#pragma once

#include "platform/Platform.h"

#include <QWidget>

class Settings;

// The help viewer: HELP.Dat from the program's folder in a read-only text box.
class FrmEditer : public QWidget
{
    Q_OBJECT

public:
    // The help command: closes `current` if it is open (which saves its settings) and opens a
    // fresh viewer. Returns the new viewer: shown, or left hidden after a failure.
    static FrmEditer *openHelp(FrmEditer *current, const Platform &platform, Settings &settings);
};
