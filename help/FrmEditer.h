#pragma once

#include "app/ColorRef.h"
#include "controls/ColorChoice.h"
#include "platform/Platform.h"
#include "settings/Settings.h"

#include <QMainWindow>

#include <array>
#include <optional>

class PlacementWatch;
class QAction;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QTimer;

// The help viewer: HELP.Dat from the program's folder in a read-only text box, in an ordinary
// resizable window with size steps, copy commands and its own text colours. It keeps its
// size, place and colours in the settings and saves them whenever it closes.
//
// Places and sizes are in twips. The window's outer size includes the frame the window
// manager draws; its inner (client) size does not.
class FrmEditer : public QMainWindow
{
    Q_OBJECT

public:
    // The help command: closes `current` if it is open (which saves its settings) and opens a
    // fresh viewer. Returns the new viewer: shown, or left hidden after a failure.
    static FrmEditer *openHelp(FrmEditer *current, const Platform &platform, Settings &settings);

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
    void restoreStoredSize(const QPoint &at);
    void showHelpFile();
    void layoutControls();
    void enableSizeButtons();
    void saveSettings();

    QSize frameExtra() const;
    double outerHeightTwips() const;
    double outerWidthTwips() const;
    double innerWidthTwips() const;
    void setOuterHeightTwips(double twips);
    void setOuterWidthTwips(double twips);
    void fitOuterSizeToFrame();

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

    Platform m_platform;
    Settings m_settings;
    ColorChoice m_CommonDialog1;

    QWidget *m_client = nullptr;
    QWidget *m_Picture1 = nullptr;
    QPushButton *m_Command1 = nullptr;
    QPushButton *m_Command2 = nullptr;
    QPushButton *m_Command3 = nullptr;
    QPushButton *m_Command4 = nullptr;
    QPushButton *m_Command5 = nullptr;
    QPushButton *m_Command6 = nullptr;
    QPlainTextEdit *m_Text1 = nullptr;
    QTimer *m_Timer1 = nullptr;
    QTimer *m_Timer2 = nullptr;
    QTimer *m_Timer3 = nullptr;
    QTimer *m_Timer4 = nullptr;
    PlacementWatch *m_placement = nullptr;
    QMenu *m_MnuOption = nullptr;
    QAction *m_MniAllSentaku = nullptr;
    QAction *m_MniCopy = nullptr;
    QMenu *m_MniColor = nullptr;
    QAction *m_MniFontColor = nullptr;
    QAction *m_MniBackColor = nullptr;

    qint64 m_SavedWidth = 0;
    qint64 m_SavedHeight = 0;
    qint64 m_SavedTop = 0;
    qint64 m_SavedLeft = 0;

    // The outer size asked for before the window manager framed the window, in pixels.
    std::optional<QSize> m_outerSizeToFit;
};
