#pragma once

class LampButton;
class PanelLabel;
class PictureBox;
class QWidget;
class TickerLabel;

// The uptime window's own controls, made on it at their places in twips with their first
// pictures, fonts and colours, as the window opens before its startup reads the settings. The
// window keeps them and gives their behaviour to its helpers; the frame colours' holders
// (Image8 … Image13) come from FrameColourChoice.
struct FormZorvikControls
{
    PictureBox *Image1;  // the frame plate
    LampButton *Image2;  // the options lamp
    PictureBox *Image3;  // holds the options lamp's lit picture
    PictureBox *Image4;  // holds the options lamp's unlit picture
    LampButton *Image5;  // the pin lamp
    PictureBox *Image6;  // holds the pin lamp's lit picture
    PictureBox *Image7;  // holds the pin lamp's unlit picture
    PanelLabel *Label1;  // the dark panel behind the time
    TickerLabel *Label2; // the time itself

    static FormZorvikControls create(QWidget *window);
};
