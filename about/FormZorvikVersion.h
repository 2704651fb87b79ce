#pragma once

#include "app/ColorRef.h"
#include "platform/Platform.h"

#include <QDialog>

class PictureBox;
class QLabel;
class QPushButton;

// The about box: a borderless, centred, modal plate in the uptime window's colours, shown by the
// options menu's version command and closed by its OK button alone.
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

    Platform m_platform;               // the screens it is centred on, and the stacking
    PictureBox *m_Image1 = nullptr;    // the silver plate, the box's whole face
    QLabel *m_Label1 = nullptr;        // the bordered panel, in the uptime window's panel colour
    QLabel *m_Label2 = nullptr;        // "Version 1.1", in red
    QLabel *m_Label3 = nullptr;        // the maker's notice, first line, in the text colour
    QLabel *m_Label4 = nullptr;        // the maker's notice, second line, in the text colour
    QLabel *m_Label5 = nullptr;        // the program's title, in the text colour
    QPushButton *m_Command1 = nullptr; // OK, the only way to close the box
};
