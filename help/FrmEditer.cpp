#include "help/FrmEditer.h"

#include "app/AppTitle.h"
#include "app/Int16.h"
#include "app/JapaneseUi.h"
#include "app/PlaceKeeper.h"
#include "app/StoredPlace.h"
#include "app/Twips.h"
#include "controls/MenuItems.h"
#include "controls/WidgetColour.h"
#include "help/BusyPointer.h"
#include "help/HelpFile.h"
#include "help/HelpTextAccessible.h"
#include "help/HelpTextView.h"
#include "help/MouseHold.h"
#include "help/ViewerGeometry.h"
#include "platform/WindowActivation.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextCursor>
#include <QTextDocumentFragment>
#include <QTimer>

#include <optional>

namespace {

constexpr int picture1Height = 795;
constexpr TwipsRect command1Place{0, 0, 1185, 405};
constexpr TwipsRect command2Place{0, 390, 1185, 405};
constexpr TwipsRect command3Place{1170, 0, 1185, 405};
constexpr TwipsRect command4Place{1170, 390, 1185, 405};
constexpr TwipsRect command6Place{2340, 0, 1185, 405};
constexpr TwipsRect command5Place{2340, 390, 1185, 405};
constexpr TwipsRect text1Place{0, 1200, 5280, 2160}; // until the first layout
constexpr int text1LoadTop = 500;

// The first opening fills this fraction of the screen.
constexpr double screenShare = 1.1;

// Layout: a window taller than this gets the text box refitted below the toolbar.
constexpr int layoutMinOuterHeight = 2000;
constexpr int layoutText1Top = 1200;
constexpr int layoutText1HeightAllowance = 1900;

// Size steps.
constexpr int heightStep = 800;
constexpr int widthStep = 1500;
constexpr int shrinkHeightFrom = 3000; // outer height
constexpr int shrinkWidthFrom = 3645;  // inner width
constexpr int repeatIntervalMs = 100;

// The least the viewer takes (inner size): its menu bar and a strip of text below it, which a
// person can still see, grab by the border and grow again. The toolkit alone would keep only
// the menu bar's height, a window one pixel wide that then saves and reopens as that sliver.
constexpr int smallestInnerWidth = 810;
constexpr int smallestInnerHeight = 600;

// A stored size of zero or below is damage: it opens at the smallest that UP and NARROW make.
// ViewerGeometry bounds the rest.
constexpr QSize damagedStoredSize{shrinkWidthFrom - widthStep, shrinkHeightFrom - heightStep};

constexpr double windowFontPoints = 12;
constexpr double picture1FontPoints = 12;
constexpr double buttonFontPoints = 9.75;
constexpr double text1FontPoints = 13.5;

const QString &windowFontFamily = JapaneseUi::minchoFamily;
const QString &toolbarFontFamily = JapaneseUi::proportionalGothicFamily;
const QString &text1FontFamily = JapaneseUi::fixedSysFamily;

const QString captionSuffix = QStringLiteral(" ヘルプ");
const QString failureText = QStringLiteral("ファイルが壊れているかファイルが見つかりません。");
const QString failureCaption = QStringLiteral("エラー");

// The name a screen reader speaks and a voice-control user says is the caption on the
// button; the Japanese words say what it does.
QPushButton *makeButton(QWidget *parent, const char *name, const QString &caption, const QString &explanation,
                        const TwipsRect &r)
{
    auto *button = new QPushButton(caption, parent);
    button->setAccessibleName(caption);
    button->setAccessibleDescription(explanation);
    button->setObjectName(QString::fromLatin1(name));
    button->setFont(JapaneseUi::font(toolbarFontFamily, buttonFontPoints));
    Twips::place(button, r);
    return button;
}

QTimer *makeRepeatTimer(QObject *parent, const char *name)
{
    auto *timer = new QTimer(parent);
    timer->setObjectName(QString::fromLatin1(name));
    timer->setInterval(repeatIntervalMs);
    return timer;
}

} // namespace

FrmEditer *FrmEditer::openHelp(FrmEditer *current, const Platform &platform, Settings &settings)
{
    if (current)
        current->close();
    auto *viewer = new FrmEditer(platform, settings);
    viewer->showHelpFile();
    return viewer;
}

FrmEditer::FrmEditer(const Platform &platform, const Settings &settings)
    : QMainWindow(nullptr)
    , m_platform(platform)
    , m_settings(settings)
{
    setObjectName(QStringLiteral("FrmEditer"));
    setAttribute(Qt::WA_DeleteOnClose);
    // The uptime window is the program: the viewer is often the only ordinary window, and
    // closing it must not end the program.
    setAttribute(Qt::WA_QuitOnClose, false);
    setFont(JapaneseUi::font(windowFontFamily, windowFontPoints));
    setMinimumSize(Twips::toPixels(smallestInnerWidth), Twips::toPixels(smallestInnerHeight));
    createControls();
    createMenu();
    connectHandlers();
    m_place = new PlaceKeeper(this);
    load();
}

void FrmEditer::createControls()
{
    // The client area: the controls sit at fixed places in it, as the layout rule sets them.
    m_client = new QWidget(this);
    m_client->setObjectName(QStringLiteral("client"));
    setCentralWidget(m_client);

    m_Picture1 = new QWidget(m_client);
    m_Picture1->setObjectName(QStringLiteral("Picture1"));
    m_Picture1->setFont(JapaneseUi::font(toolbarFontFamily, picture1FontPoints));
    m_Picture1->setAutoFillBackground(true);
    m_Picture1->setGeometry(0, 0, width(), Twips::toPixels(picture1Height));

    m_Command1 = makeButton(m_Picture1, "Command1", QStringLiteral("UP"), QStringLiteral("高さを縮める"), command1Place);
    m_Command2 = makeButton(m_Picture1, "Command2", QStringLiteral("DOWN"), QStringLiteral("高さを伸ばす"), command2Place);
    m_Command3 = makeButton(m_Picture1, "Command3", QStringLiteral("NARROW"), QStringLiteral("幅を縮める"), command3Place);
    m_Command4 = makeButton(m_Picture1, "Command4", QStringLiteral("WIDE"), QStringLiteral("幅を広げる"), command4Place);
    m_Command6 = makeButton(m_Picture1, "Command6", QStringLiteral("ALL COPY"), QStringLiteral("すべてコピー"), command6Place);
    m_Command5 = makeButton(m_Picture1, "Command5", QStringLiteral("CLOSE"), QStringLiteral("閉じる"), command5Place);

    HelpTextAccessible::install();
    m_Text1 = new HelpTextView(m_client);
    m_Text1->setAccessibleName(QStringLiteral("ヘルプの本文"));
    m_Text1->setObjectName(QStringLiteral("Text1"));
    Twips::place(m_Text1, text1Place);
    m_Text1->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_Text1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_Text1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Locked: the caret moves and text can be selected and copied, but not changed.
    m_Text1->setReadOnly(true);
    m_Text1->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    m_Text1->setUndoRedoEnabled(false);
    m_Text1->setFont(JapaneseUi::font(text1FontFamily, text1FontPoints));
    m_Text1->setPlainText(QStringLiteral("Text1"));
    setText1Colours(ColorRef::teal, ColorRef::white);

    m_Timer1 = makeRepeatTimer(this, "Timer1");
    m_Timer2 = makeRepeatTimer(this, "Timer2");
    m_Timer3 = makeRepeatTimer(this, "Timer3");
    m_Timer4 = makeRepeatTimer(this, "Timer4");
}

void FrmEditer::createMenu()
{
    // The menu bar keeps the desktop's menu font, not the window's.
    menuBar()->setFont(QApplication::font(menuBar()));

    m_MnuOption = menuBar()->addMenu(QStringLiteral("オプション(&O)"));
    m_MnuOption->setObjectName(QStringLiteral("MnuOption"));
    m_MnuOption->menuAction()->setObjectName(QStringLiteral("MnuOption"));
    m_MniAllSentaku = MenuItems::addItem(m_MnuOption, "MniAllSentaku", QStringLiteral("すべてを選択(&A)"));
    m_MniCopy = MenuItems::addItem(m_MnuOption, "MniCopy", QStringLiteral("コピー(&C)"));
    MenuItems::addBar(m_MnuOption, "SepBar1");
    m_MniColor = MenuItems::addSubmenu(m_MnuOption, "MniColor", QStringLiteral("カラー(&I)"));
    m_MniFontColor = MenuItems::addItem(m_MniColor, "MniFontColor", QStringLiteral("文字の色(&T)"));
    m_MniBackColor = MenuItems::addItem(m_MniColor, "MniBackColor", QStringLiteral("背景の色(&K)"));
}

void FrmEditer::connectHandlers()
{
    // A click steps once; held, the button's timer repeats the step.
    for (const SizeButton &size : sizeButtons()) {
        connect(size.button, &QPushButton::clicked, this, [this, size] { stepSize(size); });
        connect(size.timer, &QTimer::timeout, this, [this, size] { stepSize(size); });
        new MouseHold(size.button, size.timer);
    }
    connect(m_Command5, &QPushButton::clicked, this, &FrmEditer::onCommand5Click);
    connect(m_Command6, &QPushButton::clicked, this, &FrmEditer::onCommand6Click);
    connect(m_MniAllSentaku, &QAction::triggered, this, &FrmEditer::onMniAllSentakuClick);
    connect(m_MniCopy, &QAction::triggered, this, &FrmEditer::onMniCopyClick);
    connect(m_MniFontColor, &QAction::triggered, this, &FrmEditer::onMniFontColorClick);
    connect(m_MniBackColor, &QAction::triggered, this, &FrmEditer::onMniBackColorClick);
}

void FrmEditer::load()
{
    m_SavedWidth = m_settings.readPosition(Key::FormEditer_Width);
    m_SavedHeight = m_settings.readPosition(Key::FormEditer_Height);
    const bool sizeStored = m_SavedWidth != 0 || m_SavedHeight != 0;
    const TwipsPlace stored{m_settings.readPosition(Key::Editer_Left), m_settings.readPosition(Key::Editer_Top)};

    if (sizeStored) {
        m_geometry.restoreStoredSize(QSize(m_SavedWidth, m_SavedHeight), damagedStoredSize,
                                     StoredPlace::pixels(stored), m_platform.screens);
    } else {
        const QSize screen = m_platform.screens.primarySize();
        m_geometry.setOuterHeightTwips(Twips::fromPixels(screen.height()) / screenShare);
        m_geometry.setOuterWidthTwips(Twips::fromPixels(screen.width()) / screenShare);
    }
    // Not framed yet: the size asked for is the outer size to keep once the frame is known.
    m_geometry.keepOuterSizeToFit();

    m_place->restore(stored, m_platform.screens.geometries());

    m_Text1->move(0, Twips::toPixels(text1LoadTop));

    setText1Colours(m_settings.readColour(Key::BackColor), m_settings.readColour(Key::ForeColor));
}

void FrmEditer::showHelpFile()
{
    const BusyPointer busy(m_platform.pointer);
    m_Text1->clear();
    const std::optional<QString> text =
        HelpFile::read(HelpFile::pathIn(m_platform.location.directory()));
    if (!text) {
        m_platform.messageBox.show(this, failureText, MessageBoxStyle::iconExclamation, failureCaption);
        return;
    }
    m_Text1->setPlainText(*text);
    setWindowTitle(appTitle() + captionSuffix);
    // The user asked for the viewer and reads or searches it next, also where the uptime
    // window, kept on top, overlaps it.
    WindowActivation::showAsked(this);
    // Where the platform knows the frame at once, the outer size is made good now; elsewhere
    // when the window manager reports it.
    m_geometry.fitOuterSizeToFrame();
}

void FrmEditer::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    m_geometry.fitOuterSizeToFrame();
    layoutControls();
}

void FrmEditer::moveEvent(QMoveEvent *event)
{
    QMainWindow::moveEvent(event);
    m_geometry.fitOuterSizeToFrame();
}

void FrmEditer::changeEvent(QEvent *event)
{
    QMainWindow::changeEvent(event);
    // The window system may report a new state before or after the new size.
    if (event->type() == QEvent::WindowStateChange)
        enableSizeButtons();
}

void FrmEditer::layoutControls()
{
    m_Picture1->resize(width(), Twips::toPixels(picture1Height));
    const double outerHeight = m_geometry.outerHeightTwips();
    if (outerHeight > layoutMinOuterHeight) {
        m_Text1->setGeometry(Twips::toPixels(0, layoutText1Top, m_geometry.innerWidthTwips(),
                                             outerHeight - layoutText1HeightAllowance));
    }
    enableSizeButtons();
}

void FrmEditer::enableSizeButtons()
{
    const bool enabled = !isMaximized();
    for (const SizeButton &size : sizeButtons())
        size.button->setEnabled(enabled);
}

void FrmEditer::closeEvent(QCloseEvent *event)
{
    saveSettings();
    QMainWindow::closeEvent(event);
}

void FrmEditer::saveSettingsAsTheyStand()
{
    // One that failed to load was never shown and has nothing of the user's.
    if (isVisible())
        saveSettings();
}

void FrmEditer::saveSettings()
{
    m_settings.writeColour(Key::BackColor, WidgetColour::of(m_Text1, QPalette::Base));
    m_settings.writeColour(Key::ForeColor, WidgetColour::of(m_Text1, QPalette::Text));
    if (isMinimized())
        return;

    m_SavedHeight = qint32(Int16::round(m_geometry.outerHeightTwips()));
    m_SavedWidth = qint32(Int16::round(m_geometry.outerWidthTwips()));
    m_settings.writePosition(Key::FormEditer_Width, double(m_SavedWidth));
    m_settings.writePosition(Key::FormEditer_Height, double(m_SavedHeight));

    const TwipsPlace place = m_place->toSave();
    m_settings.writePosition(Key::Editer_Top, double(place.top));
    m_settings.writePosition(Key::Editer_Left, double(place.left));
}

std::array<FrmEditer::SizeButton, 4> FrmEditer::sizeButtons() const
{
    return {{
        {m_Command1, m_Timer1, Qt::Vertical, -heightStep},
        {m_Command2, m_Timer2, Qt::Vertical, heightStep},
        {m_Command3, m_Timer3, Qt::Horizontal, -widthStep},
        {m_Command4, m_Timer4, Qt::Horizontal, widthStep},
    }};
}

void FrmEditer::stepSize(const SizeButton &size)
{
    if (size.side == Qt::Vertical) {
        if (size.step < 0 && m_geometry.outerHeightTwips() < shrinkHeightFrom)
            return;
        m_geometry.setOuterHeightTwips(m_geometry.outerHeightTwips() + size.step);
    } else {
        if (size.step < 0 && m_geometry.innerWidthTwips() < shrinkWidthFrom)
            return;
        m_geometry.setOuterWidthTwips(m_geometry.outerWidthTwips() + size.step);
    }
    focusText1AfterStep();
}

void FrmEditer::focusText1AfterStep()
{
    // A button that loses the focus while it is held forgets the press, and the click that
    // ends the hold would be lost; the click's own step moves the focus instead.
    for (const SizeButton &size : sizeButtons()) {
        if (size.button->isDown())
            return;
    }
    m_Text1->setFocus();
}

void FrmEditer::selectAll()
{
    m_Text1->setFocus();
    m_Text1->selectAll();
}

void FrmEditer::copySelection()
{
    // The same plain text the text box's own Ctrl+C gives, line breaks as LF: the toolkit
    // turns them into the platform's own line ends on the clipboard.
    m_platform.clipboard.setText(m_Text1->textCursor().selection().toPlainText());
}

void FrmEditer::copyAll()
{
    selectAll();
    copySelection();
    QTextCursor cursor = m_Text1->textCursor();
    cursor.setPosition(0);
    m_Text1->setTextCursor(cursor);
    m_Text1->setFocus();
}

void FrmEditer::setText1Colours(ColorRef::Value back, ColorRef::Value fore)
{
    WidgetColour::set(m_Text1, QPalette::Base, back);
    WidgetColour::set(m_Text1, QPalette::Text, fore);
}

void FrmEditer::onCommand5Click()
{
    close();
}

void FrmEditer::onCommand6Click()
{
    copyAll();
}

void FrmEditer::onMniAllSentakuClick()
{
    selectAll();
}

void FrmEditer::onMniCopyClick()
{
    copySelection();
}

void FrmEditer::onMniFontColorClick()
{
    m_CommonDialog1.chooseFor(this, m_platform.colorDialog, m_Text1, QPalette::Text);
}

void FrmEditer::onMniBackColorClick()
{
    m_CommonDialog1.chooseFor(this, m_platform.colorDialog, m_Text1, QPalette::Base);
}
