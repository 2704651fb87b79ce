#pragma once

#include "app/ColorRef.h"
#include "controls/FrameColour.h"
#include "platform/Platform.h"
#include "settings/Settings.h"
#include "uptime/UptimeClock.h"

#include <QPointer>
#include <QWidget>

#include <memory>

class ControlEvents;
class DisplayModeSwitch;
class FormZorvikSet;
class FocusReturn;
class FrameColourChoice;
class FrmEditer;
class LampButton;
class OptionsMenu;
class PanelLabel;
class PictureBox;
class PinLamp;
class PlaceKeeper;
class QLabel;
class QTimer;
class StopGuard;
class TimeColours;
class TickerLabel;
class WindowDragger;

// The uptime window: a borderless plate that shows the time since boot, floats above other
// windows and is dragged with the mouse. It is the program: load() is the startup sequence,
// every close runs the shutdown sequence, which saves the settings and ends the process.
// This file holds those sequences and the handlers; FormZorvikControls makes its controls, and
// the rest it delegates: the two looks to DisplayModeSwitch, the colours of the time and its
// panel to TimeColours, the frame colour to FrameColourChoice, the pin to PinLamp, the end at
// 1128 hours to StopGuard, the focus after a menu or box to FocusReturn, the time to
// UptimeClock. Its popup menu lives on the hidden holder FormZorvikSet, which OptionsMenu makes
// and opens; the holder's commands are signals connected here and its frame items' marks show
// FrameColourChoice's colour; the help viewer (FrmEditer) and the about box (FormZorvikVersion)
// are opened from the commands.
class FormZorvik : public QWidget
{
    Q_OBJECT

public:
    explicit FormZorvik(const Platform &platform, QWidget *parent = nullptr);
    ~FormZorvik() override;

    // Startup sequence, ending with the window shown.
    void load();

    // Writes the settings as they stand, without closing anything: for an end of the process
    // that bypasses the shutdown, when the window system is already gone.
    void saveSettingsAsTheyStand();

    // Unchecks all but the first checked frame item, in menu order, whose colour is the one kept
    // from then on; the frame shows it from the next choice on.
    void CheckedCheck();

    ColorRef::Value panelColour() const;
    ColorRef::Value textColour() const;
    qint16 TorB() const;
    const UptimeClock &clock() const { return m_clock; }
    QString uptimeText() const;
    FormZorvikSet *menuHolder() const;
    FrmEditer *helpViewer() const;

protected:
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    void createControls();
    void connectHandlers();

    // The refresh: the startup's leaves the font alone, Timer1's applies the 1000-hour rule
    // before the new caption.
    enum class FontRule { leave, apply };
    void refreshUptime(FontRule fontRule);

    // Startup steps.
    void fitWindowToFrame();
    void restorePosition();
    void restoreDisplayMode();
    void restorePin();
    void restoreColours();
    void restoreFrameColour();
    void showAtSavedPlace();

    // Shutdown steps.
    void closeHelpViewer();
    void closeMenuHolder();
    void saveColours();
    void savePosition();
    void savePinAndDisplayMode();
    void saveFrameNumber();
    bool flushSettings();
    void endProcess();

    // The exit question of the right press on the plate; true when the answer is Yes.
    bool confirmExit();

    // The options menu over the time, for the keyboard and the options lamp's activation.
    void openOptionsMenuAtWindow();

    // Commands of the options menu, each run through FocusReturn::runCommand.
    void chooseTextColour();
    void choosePanelColour();
    void chooseFrameColour(FrameColour colour);
    void switchDisplayModeFromMenu();
    void openHelp();
    void showAbout();
    void closeFromMenu();

    // The holder's commands and frame marks, as OptionsMenu makes it on first use (the last
    // startup step).
    void connectMenuHolder(FormZorvikSet &holder);
    void showFrameColourChecked();
    void setLabel2Text(const QString &text);

    // Handlers, named by control and event.
    void onTimer1Timer();
    void onLabel1MouseDown(int button);
    void onLabel2MouseDown(int button);
    void onImage1MouseDown(int button);
    void onImage2MouseDown(int button);
    void onImage2MouseUp(int button);
    void onImage2Click();
    void onImage5Click();

    Platform m_platform;            // the operating system's services, doubles under test
    Settings m_settings;            // the WIN_ZORVIK store, read at startup, written at shutdown
    UptimeClock m_clock;            // hours, minutes and seconds since boot, and their caption

    PanelLabel *m_Label1 = nullptr; // the dark panel behind the time: the panel colour
    TickerLabel *m_Label2 = nullptr; // the time itself ("03時間05分07秒"): the text colour
    PictureBox *m_Image1 = nullptr; // the frame plate, in the chosen frame colour
    LampButton *m_Image2 = nullptr; // the options lamp: opens the options menu
    PictureBox *m_Image3 = nullptr; // holds the options lamp's lit picture, never shown
    PictureBox *m_Image4 = nullptr; // holds the options lamp's unlit picture, never shown
    LampButton *m_Image5 = nullptr; // the pin lamp: on top or not
    PictureBox *m_Image6 = nullptr; // holds the pin lamp's lit picture, never shown
    PictureBox *m_Image7 = nullptr; // holds the pin lamp's unlit picture, never shown
    std::unique_ptr<DisplayModeSwitch> m_displayMode; // BigSmall's two looks of the controls above
    std::unique_ptr<PinLamp> m_pin;     // Image5's state, TorB: on top or not
    // The frame colour chosen, with Image8 … Image13; Image1 and the menu's marks show it.
    std::unique_ptr<FrameColourChoice> m_frameColour;
    std::unique_ptr<TimeColours> m_colours; // the time's text colour and its panel's, and their dialog
    QTimer *m_Timer1 = nullptr;     // the refresh of the time, every 800 ms
    StopGuard *m_stopGuard = nullptr; // Timer3: the program's end at 1128 hours
    WindowDragger *m_dragger = nullptr;    // drags the window by the panel, the time and the frame
    PlaceKeeper *m_place = nullptr;        // the stored place: where it opens, what is saved
    FocusReturn *m_focusReturn = nullptr;  // the focus back here after a menu, box or viewer

    std::unique_ptr<OptionsMenu> m_optionsMenu; // the options menu's holder, and where it opens
    QPointer<FrmEditer> m_FrmEditer;         // the help viewer while it is open

};
