#pragma once

#include "app/ColorRef.h"
#include "controls/ColorChoice.h"
#include "help/ViewerGeometry.h"
#include "platform/Platform.h"
#include "settings/Settings.h"

#include <QMainWindow>

#include <array>

class PlaceKeeper;
class QAction;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QTimer;

// The help viewer: HELP.Dat from the program's folder in a read-only text box, in an ordinary
// resizable window with size steps, copy commands and its own text colours. It keeps its
// size, place and colours in the settings and saves them whenever it closes.
//
// Places and sizes are in twips; ViewerGeometry tells the window's outer size, with the frame
// the window manager draws, from its inner (client) size.
class FrmEditer : public QMainWindow
{
    Q_OBJECT

public:
    // The help command: closes `current` if it is open (which saves its settings) and opens a
    // fresh viewer. Returns the new viewer: shown, or left hidden after a failure.
    static FrmEditer *openHelp(FrmEditer *current, const Platform &platform, Settings &settings);

    // What the close saves, for a viewer still open when the program ends without closing it
    // (its X server gone).
    void saveSettingsAsTheyStand();

protected:
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    FrmEditer(const Platform &platform, const Settings &settings);

    void createControls();
    void createMenu();
    void connectHandlers();

    // The window's load, resize and unload.
    void load();
    void showHelpFile();
    void layoutControls();
    void enableSizeButtons();
    void saveSettings();

    // A size button (UP, DOWN, NARROW, WIDE), the timer that repeats it while it is held, and
    // the step it adds to the outer height or width, in twips: negative to shrink.
    struct SizeButton
    {
        QPushButton *button;
        QTimer *timer;
        Qt::Orientation side;
        int step;
    };
    std::array<SizeButton, 4> sizeButtons() const;
    void stepSize(const SizeButton &size);
    void focusText1AfterStep();
    void selectAll();
    void copySelection();
    void copyAll();
    void setText1Colours(ColorRef::Value back, ColorRef::Value fore);

    // Handlers, named by control and event.
    void onCommand5Click();
    void onCommand6Click();
    void onMniAllSentakuClick();
    void onMniCopyClick();
    void onMniFontColorClick();
    void onMniBackColorClick();

    Platform m_platform;         // the operating system's services, doubles under test
    Settings m_settings;         // the viewer's keys: size, place and text colours
    ColorChoice m_CommonDialog1; // the viewer's own colour dialog, with its own last colour
    ViewerGeometry m_geometry{this}; // the outer and inner sizes in twips, and the stored size

    QWidget *m_client = nullptr;        // the client area the controls are placed in
    QWidget *m_Picture1 = nullptr;      // the toolbar panel across the top that holds the buttons
    QPushButton *m_Command1 = nullptr;  // UP: the window less tall, repeating while held
    QPushButton *m_Command2 = nullptr;  // DOWN: the window taller, repeating while held
    QPushButton *m_Command3 = nullptr;  // NARROW: the window narrower, repeating while held
    QPushButton *m_Command4 = nullptr;  // WIDE: the window wider, repeating while held
    QPushButton *m_Command5 = nullptr;  // CLOSE: closes the viewer
    QPushButton *m_Command6 = nullptr;  // ALL COPY: the whole help text to the clipboard
    QPlainTextEdit *m_Text1 = nullptr;  // the help text, read-only, in the viewer's colours
    QTimer *m_Timer1 = nullptr;         // repeats UP while it is held, every 100 ms
    QTimer *m_Timer2 = nullptr;         // repeats DOWN while it is held
    QTimer *m_Timer3 = nullptr;         // repeats NARROW while it is held
    QTimer *m_Timer4 = nullptr;         // repeats WIDE while it is held
    PlaceKeeper *m_place = nullptr;     // the stored place: where it opens, what is saved
    QMenu *m_MnuOption = nullptr;       // the menu bar's オプション menu
    QAction *m_MniAllSentaku = nullptr; // selects all the text
    QAction *m_MniCopy = nullptr;       // copies the selection
    QMenu *m_MniColor = nullptr;        // the カラー submenu of the text colours
    QAction *m_MniFontColor = nullptr;  // the colour of the text
    QAction *m_MniBackColor = nullptr;  // the colour behind the text

    // The stored size as read when the viewer opened, in twips (the place is the keeper's).
    qint32 m_SavedWidth = 0;
    qint32 m_SavedHeight = 0;
};
