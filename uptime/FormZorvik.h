#pragma once

#include "app/ColorRef.h"
#include "controls/ColorChoice.h"
#include "platform/CloseRequests.h"
#include "platform/Platform.h"
#include "settings/Settings.h"
#include "uptime/FrameColour.h"
#include "uptime/UptimeClock.h"

#include <QPointer>
#include <QWidget>

#include <memory>

class ControlEvents;
class FormZorvikSet;
class FocusReturn;
class FrameColours;
class FrmEditer;

class LampButton;
class PictureBox;
class PlacementWatch;
class QLabel;
class QTimer;
class WindowDragger;

// The uptime window: a borderless plate that shows the time since boot, floats above other
// windows and is dragged with the mouse. It is the program: load() is the startup sequence,
// every close runs the shutdown sequence, which saves the settings and ends the process.
// Its popup menu lives on the hidden holder FormZorvikSet; the help viewer (FrmEditer) and
// the about box (FormZorvikVersion) are opened from there.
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

    // Unchecks all but the first checked frame item, in menu order.
    void CheckedCheck();

    ColorRef::Value panelColour() const;
    ColorRef::Value textColour() const;
    qint16 TorB() const { return m_TorB; }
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

    // Startup steps.
    void refreshUptime();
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

    // Display modes.
    void applyFramedLayout();
    void applyCompactLayout();
    void applyLargeUptimeFont();
    void switchDisplayModeByDoubleClick();

    void togglePin();

    // The exit question; true when the answer is Yes.
    bool confirmExit();
    void openOptionsMenu();
    void openOptionsMenuAtWindow();
    void popupOptionsMenu(QPoint at);
    void fitFocusToLayout();

    // Commands of the options menu.
    void chooseTextColour();
    void choosePanelColour();
    void chooseFrameColour(FrameColour colour, bool wasChecked);
    void switchDisplayModeFromMenu();
    void openHelp();
    void showAbout();
    void closeFromMenu();

    FormZorvikSet &ensureMenuHolder();
    void setPanelColour(ColorRef::Value colour);
    void setTextColour(ColorRef::Value colour);
    void setLabel2Text(const QString &text);

    // Handlers, named by control and event.
    void onTimer1Timer();
    void onTimer3Timer();
    void onLabel1MouseDown(int button);
    void onLabel2MouseDown(int button);
    void onImage1MouseDown(int button);
    void onImage2MouseDown(int button);
    void onImage2MouseUp(int button);
    void onImage2Click();
    void onImage5Click();

    Platform m_platform;
    CloseRequests m_closeRequests;
    Settings m_settings;
    UptimeClock m_clock;

    QLabel *m_Label1 = nullptr;
    QLabel *m_Label2 = nullptr;
    PictureBox *m_Image1 = nullptr;
    LampButton *m_Image2 = nullptr;
    PictureBox *m_Image3 = nullptr;
    PictureBox *m_Image4 = nullptr;
    LampButton *m_Image5 = nullptr;
    PictureBox *m_Image6 = nullptr;
    PictureBox *m_Image7 = nullptr;
    std::unique_ptr<FrameColours> m_frameColours; // Image8 … Image13, and what Image1 shows of them
    ColorChoice m_CommonDialog1;
    QTimer *m_Timer1 = nullptr;
    QTimer *m_Timer3 = nullptr;
    WindowDragger *m_dragger = nullptr;
    PlacementWatch *m_placement = nullptr;
    FocusReturn *m_focusReturn = nullptr;

    QPointer<FormZorvikSet> m_FormZorvikSet;
    QPointer<FrmEditer> m_FrmEditer;

    QPoint m_savedPlace;
    qint32 m_SavedTop = 0;
    qint32 m_SavedLeft = 0;
    qint16 m_TorB = 0;
    bool m_label2AutoSize = false;
    bool m_shuttingDown = false;
    bool m_stopGuardShowing = false;
};
