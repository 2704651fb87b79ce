#pragma once

#include "app/ColorRef.h"
#include "platform/Platform.h"

#include <QWidget>

// The about box: a borderless, centred, modal plate in the uptime window's colours.
class FormZorvikVersion : public QWidget
{
    Q_OBJECT

public:
    static void showAbout(QWidget *owner, ColorRef::Value panelColour, ColorRef::Value textColour,
                          const Platform &platform);
};
