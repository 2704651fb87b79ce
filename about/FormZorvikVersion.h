#pragma once

#include "app/ColorRef.h"
#include "platform/Platform.h"

#include <QDialog>

class PictureBox;
class QLabel;
class QPushButton;

// The about box: a borderless, centred, modal plate in the uptime window's colours.
class FormZorvikVersion : public QDialog
{
    Q_OBJECT

public:
    // Shows the box over `owner` and returns when OK closes it.
    static void showAbout(QWidget *owner, ColorRef::Value panelColour, ColorRef::Value textColour,
                          const Platform &platform);

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    FormZorvikVersion(QWidget *owner, const Platform &platform);

    void createControls();
    void load();
    void setPanelColour(ColorRef::Value colour);
    void setTextColours(ColorRef::Value colour);

    void onCommand1Click();

    Platform m_platform;
    PictureBox *m_Image1 = nullptr;
    QLabel *m_Label1 = nullptr;
    QLabel *m_Label2 = nullptr;
    QLabel *m_Label3 = nullptr;
    QLabel *m_Label4 = nullptr;
    QLabel *m_Label5 = nullptr;
    QPushButton *m_Command1 = nullptr;
};
