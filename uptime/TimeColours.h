#pragma once

#include "app/ColorRef.h"
#include "controls/ColorChoice.h"

class ColorDialogService;
class QWidget;

// The two colours of the uptime window's time: the text colour of the time itself (Label2) and
// the colour of the panel behind it (Label1). The labels' palettes hold them, so what is saved
// and what the about box borrows is what is shown. Both colour commands share one colour
// dialog (CommonDialog1), which opens on the colour last chosen with either.
class TimeColours
{
public:
    TimeColours(QWidget *Label1, QWidget *Label2);

    ColorRef::Value panel() const;
    ColorRef::Value text() const;
    // Startup: the stored colours shown.
    void restore(ColorRef::Value panel, ColorRef::Value text);
    // The menu's colour commands: on Cancel nothing changes.
    void chooseText(QWidget *owner, ColorDialogService &dialog);
    void choosePanel(QWidget *owner, ColorDialogService &dialog);

private:
    QWidget *m_Label1;           // the panel behind the time
    QWidget *m_Label2;           // the time
    ColorChoice m_CommonDialog1; // the colour dialog of both commands
};
