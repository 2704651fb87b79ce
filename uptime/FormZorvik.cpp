#include "uptime/FormZorvik.h"

#include "about/FormZorvikVersion.h"
#include "app/AppTitle.h"
#include "app/Int16.h"
#include "app/StoredPlace.h"
#include "app/Twips.h"
#include "controls/FrameColourTable.h"
#include "controls/LampAccessible.h"
#include "controls/LampButton.h"
#include "controls/PanelLabel.h"
#include "controls/PictureBox.h"
#include "controls/SingleLineBorder.h"
#include "controls/TickerLabel.h"
#include "controls/WidgetColour.h"
#include "help/FrmEditer.h"
#include "menu/FormZorvikSet.h"
#include "platform/LookSize.h"
#include "platform/PlacementWatch.h"
#include "platform/WindowActivation.h"
#include "platform/WindowDragger.h"
#include "platform/WindowPlace.h"
#include "uptime/ControlEvents.h"
#include "uptime/DisplayMode.h"
#include "uptime/FocusReturn.h"
#include "uptime/FormZorvikAccessible.h"
#include "uptime/FrameColours.h"
#include "uptime/Layouts.h"

#include <QAccessible>
#include <QApplication>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QCursor>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QTimer>

#include <cstdio>

namespace {

constexpr TwipsRect label2Place{380, 260, 2010, 330};
constexpr TwipsRect label1Place{380, 135, 2010, 460};
constexpr TwipsRect image7Place{2385, 1350, 225, 480};
constexpr TwipsRect image6Place{2385, 855, 225, 480};
constexpr TwipsRect image5Place{2385, 135, 225, 480};
constexpr TwipsRect image4Place{90, 1350, 225, 480};
constexpr TwipsRect image3Place{90, 855, 225, 480};
constexpr TwipsRect image2Place{135, 135, 225, 480};
constexpr TwipsRect image1Place{0, 0, 2790, 780};

constexpr double label2FontPoints = 12;
const QString uptimeFontFamily = QStringLiteral("ＭＳ 明朝");

constexpr qint16 pinOnTop = 0;
constexpr qint16 pinNormal = 1;

QAccessibleInterface *formZorvikFactory(const QString &className, QObject *object)
{
    if (className != QLatin1String("FormZorvik"))
        return nullptr;
    auto *window = static_cast<FormZorvik *>(object);
    return new FormZorvikAccessible(window, [window] { return window->uptimeText(); });
}

template <typename Box = PictureBox, typename... Args>
Box *makePictureBox(QWidget *parent, const char *name, const TwipsRect &r, Picture picture, bool stretch,
                    Args... args)
{
    auto *box = new Box(args..., parent);
    box->setObjectName(QString::fromLatin1(name));
    Twips::place(box, r);
    box->setPicture(std::move(picture));
    box->setStretch(stretch);
    return box;
}

} // namespace

FormZorvik::FormZorvik(const Platform &platform, QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint)
    , m_platform(platform)
    , m_settings(platform.store)
{
    setObjectName(QStringLiteral("FormZorvik"));
    setWindowTitle(QStringLiteral("Form1"));
    // The caption is never seen; a screen reader says what the window is.
    QAccessible::installFactory(formZorvikFactory);
    LampAccessible::install();
    setAccessibleName(appTitle());
    createControls();
    connectHandlers();
}

FormZorvik::~FormZorvik()
{
    // The holder has no parent: it is a window of its own, as the menu's owner.
    delete m_FormZorvikSet;
}

void FormZorvik::createControls()
{
    // Created back to front: a later sibling is drawn over an earlier one. The frame's own
    // silver picture is a different object from the Silver holder's.
    m_Image1 = makePictureBox(this, "Image1", image1Place, Pictures::load(Pictures::Name::frameSilver), true);
    m_frameColours = std::make_unique<FrameColours>(m_Image1);
    m_Image2 = makePictureBox<LampButton>(this, "Image2", image2Place, Pictures::load(Pictures::Name::lampUnlit),
                                          true, LampButton::Kind::push);
    m_Image3 = makePictureBox(this, "Image3", image3Place, Pictures::load(Pictures::Name::lampLit), false);
    m_Image4 = makePictureBox(this, "Image4", image4Place, Pictures::load(Pictures::Name::lampUnlit), false);
    m_Image5 = makePictureBox<LampButton>(this, "Image5", image5Place, Pictures::load(Pictures::Name::lampUnlit),
                                          true, LampButton::Kind::toggle);
    m_Image6 = makePictureBox(this, "Image6", image6Place, Pictures::load(Pictures::Name::lampLit), false);
    m_Image7 = makePictureBox(this, "Image7", image7Place, Pictures::load(Pictures::Name::lampUnlit), false);
    m_Image2->setAccessibleName(QStringLiteral("オプション"));
    m_Image5->setAccessibleName(QStringLiteral("常に手前に表示"));

    m_Label1 = new PanelLabel(this);
    m_Label1->setObjectName(QStringLiteral("Label1"));
    Twips::place(m_Label1, label1Place);
    SingleLineBorder::apply(m_Label1);
    m_Label1->setAutoFillBackground(true);
    setPanelColour(ColorRef::black);

    m_Label2 = new TickerLabel(QStringLiteral("label2"), this);
    m_Label2->setObjectName(QStringLiteral("Label2"));
    Twips::place(m_Label2, label2Place);
    m_Label2->setAlignment(Qt::AlignCenter);
    m_Label2->setIndent(0);
    m_Label2->setMargin(0);
    m_Label2->setTextFormat(Qt::PlainText);
    QFont font(uptimeFontFamily);
    font.setPointSizeF(label2FontPoints);
    font.setBold(true);
    m_Label2->setFont(font);
    setTextColour(ColorRef::darkYellow);
    m_layouts = std::make_unique<Layouts>(Layouts::Controls{m_Image2, m_Image5, m_Label1, m_Label2});
    m_lookSize = new LookSize(this);

    m_Timer1 = new QTimer(this);
    m_Timer1->setInterval(UptimeClock::refreshIntervalMs);
    m_Timer3 = new QTimer(this);
    m_Timer3->setInterval(UptimeClock::stopGuardIntervalMs);
    m_Timer1->start();
    // The guard ticks on a five-second grid from here, but it is armed only once the time
    // reaches 1128 hours (armStopGuardWhenDue): until then each tick would only wake the
    // program for nothing, all day.
    m_stopGuardGridFrom = m_platform.tick.milliseconds();
}

void FormZorvik::connectHandlers()
{
    auto *label1 = new ControlEvents(m_Label1);
    auto *label2 = new ControlEvents(m_Label2);
    auto *image1 = new ControlEvents(m_Image1);
    auto *image2 = new ControlEvents(m_Image2);
    auto *image5 = new ControlEvents(m_Image5);

    connect(m_Timer1, &QTimer::timeout, this, &FormZorvik::onTimer1Timer);
    connect(m_Timer3, &QTimer::timeout, this, &FormZorvik::onTimer3Timer);
    connect(label1, &ControlEvents::mouseDown, this, &FormZorvik::onLabel1MouseDown);
    connect(label2, &ControlEvents::mouseDown, this, &FormZorvik::onLabel2MouseDown);
    connect(image1, &ControlEvents::mouseDown, this, &FormZorvik::onImage1MouseDown);
    for (ControlEvents *events : {label1, label2, image1})
        connect(events, &ControlEvents::dblClick, this, &FormZorvik::switchDisplayModeByDoubleClick);
    connect(image2, &ControlEvents::mouseDown, this, &FormZorvik::onImage2MouseDown);
    connect(image2, &ControlEvents::mouseUp, this, &FormZorvik::onImage2MouseUp);
    connect(image2, &ControlEvents::click, this, &FormZorvik::onImage2Click);
    connect(image5, &ControlEvents::click, this, &FormZorvik::onImage5Click);
    connect(m_Image2, &LampButton::activated, this, &FormZorvik::openOptionsMenuAtWindow);
    connect(m_Image5, &LampButton::activated, this, &FormZorvik::onImage5Click);

    // Installed after ControlEvents, so it sees the presses first.
    m_dragger = new WindowDragger(this);
    for (QWidget *control : {static_cast<QWidget *>(m_Label1), static_cast<QWidget *>(m_Label2),
                             static_cast<QWidget *>(m_Image1)})
        m_dragger->attach(control);
    m_focusReturn = new FocusReturn(this);
    m_placement = new PlacementWatch(this, [this] { return WindowPlace::topLeft(this); });
    m_placement->setMover([this](QPoint place) { WindowPlace::moveTopLeft(this, place); });
    connect(m_dragger, &WindowDragger::dragStarted, m_placement, &PlacementWatch::userMoved);
}

void FormZorvik::load()
{
    refreshUptime(FontRule::leave);
    fitWindowToFrame();
    restorePosition();
    restoreDisplayMode();
    restorePin();
    restoreColours();
    restoreFrameColour();
    showAtSavedPlace();
}

void FormZorvik::refreshUptime(FontRule fontRule)
{
    m_clock.update(m_platform.tick.milliseconds());
    armStopGuardWhenDue();
    if (fontRule == FontRule::apply && BigSmall == DisplayMode::framed)
        applyLargeUptimeFont();
    setLabel2Text(m_clock.caption());
}

void FormZorvik::armStopGuardWhenDue()
{
    if (m_Timer3->isActive() || m_clock.hours() < UptimeClock::stopAtHours)
        return;
    // The first tick falls where a guard running from the start would have ticked next.
    const quint32 sinceGridFrom = quint32(m_clock.TickMs) - m_stopGuardGridFrom;
    m_Timer3->start(UptimeClock::stopGuardIntervalMs - int(sinceGridFrom % UptimeClock::stopGuardIntervalMs));
}

void FormZorvik::fitWindowToFrame()
{
    m_Image1->move(0, 0);
    resize(m_Image1->size());
}

void FormZorvik::restorePosition()
{
    m_SavedTop = m_settings.readPosition(Key::TEVO_Top);
    m_SavedLeft = m_settings.readPosition(Key::TEVO_Left);
    // A borderless window with no taskbar entry that opens on a screen that is gone would be
    // lost to its user; a window only partly off the screens reopens where it was.
    m_savedPlace = StoredPlace::restored({m_SavedLeft, m_SavedTop}, size(), m_platform.screens.geometries());
    m_placement->setAsked(m_savedPlace);
    move(m_savedPlace);
}

void FormZorvik::restoreDisplayMode()
{
    BigSmall = m_settings.readState(Key::TEVO_BigSmall);
    if (BigSmall != DisplayMode::framed)
        applyCompactLayout();
    else
        applyFramedLayout();
}

void FormZorvik::restorePin()
{
    m_TorB = m_settings.readState(Key::TEVO_TorB);
    if (m_TorB == pinOnTop) {
        m_platform.stacking.setOnTop(this, true);
        m_Image5->setPicture(m_Image6->picture());
        m_Image5->setChecked(true);
    } else if (m_TorB == pinNormal) {
        m_platform.stacking.setOnTop(this, false);
    }
}

void FormZorvik::restoreColours()
{
    setPanelColour(m_settings.readColour(Key::TEVO_BackColor));
    setTextColour(m_settings.readColour(Key::TEVO_ForeColor));
}

void FormZorvik::restoreFrameColour()
{
    const qint16 n = m_settings.readState(Key::TEVO_FrameNumber);
    if (const std::optional<FrameColour> colour = FrameColourTable::fromStoredNumber(n)) {
        m_frameColours->show(*colour);
        m_frameColour = colour;
    }
    CheckedCheck();
}

void FormZorvik::showAtSavedPlace()
{
    m_platform.stacking.hideFromTaskbar(this);
    // The gadget opens beside the user's work and must not take the focus from it; once the
    // user gives it the focus, the window itself holds it until Tab moves it to a lamp.
    setFocus(Qt::OtherFocusReason);
    WindowActivation::showWithoutFocus(this);
    // Some window managers place a new tool window themselves and ignore where it was moved
    // before it was first shown; moving it again now, before it is first painted, wins.
    move(m_savedPlace);
}

void FormZorvik::closeEvent(QCloseEvent *event)
{
    // Every close ends the program at once, whoever asks for it (the menu, the window manager,
    // another program, the end of the session): only the right press on the plate asks first.
    m_focusReturn->stop();
    closeHelpViewer();
    closeMenuHolder();
    saveColours();
    savePosition();
    savePinAndDisplayMode();
    saveFrameNumber();
    endProcess();
    event->accept();
}

void FormZorvik::closeHelpViewer()
{
    if (m_FrmEditer)
        m_FrmEditer->close();
}

void FormZorvik::closeMenuHolder()
{
    if (m_FormZorvikSet) {
        m_FormZorvikSet->close();
        delete m_FormZorvikSet;
    }
}

void FormZorvik::saveColours()
{
    m_settings.writeColour(Key::TEVO_BackColor, panelColour());
    m_settings.writeColour(Key::TEVO_ForeColor, textColour());
}

void FormZorvik::savePosition()
{
    const TwipsPlace place = StoredPlace::toSave({m_SavedLeft, m_SavedTop}, m_placement->sighting());
    m_settings.writePosition(Key::TEVO_Top, place.top);
    m_settings.writePosition(Key::TEVO_Left, place.left);
}

void FormZorvik::savePinAndDisplayMode()
{
    m_settings.writeState(Key::TEVO_TorB, m_TorB);
    m_settings.writeState(Key::TEVO_BigSmall, BigSmall);
}

void FormZorvik::saveFrameNumber()
{
    m_settings.writeState(Key::TEVO_FrameNumber, m_frameColours->storedNumber());
}

bool FormZorvik::flushSettings()
{
    QString why;
    if (m_settings.flush(&why))
        return true;
    std::fprintf(stderr, "virelta: the settings were not saved: %s\n", qPrintable(why));
    return false;
}

void FormZorvik::endProcess()
{
    flushSettings();
    m_platform.process.endNow(0);
}

void FormZorvik::saveSettingsAsTheyStand()
{
    saveColours();
    savePosition();
    savePinAndDisplayMode();
    saveFrameNumber();
    flushSettings();
}

void FormZorvik::applyFramedLayout()
{
    resizeInPlace(m_layouts->applyFramed(m_Image1->size()));
    fitFocusToLayout();
}

void FormZorvik::applyCompactLayout()
{
    resizeInPlace(m_layouts->applyCompact());
    fitFocusToLayout();
}

void FormZorvik::resizeInPlace(const QSize &size)
{
    m_lookSize->apply(size);
}

void FormZorvik::fitFocusToLayout()
{
    // In the compact look the pin lies outside the window, where no click reaches it; no key
    // does either.
    const bool framed = m_Image2->isVisibleTo(this);
    m_Image5->setFocusPolicy(framed ? Qt::StrongFocus : Qt::NoFocus);
    if (!framed && (focusWidget() == m_Image5 || focusWidget() == m_Image2 || !focusWidget()))
        setFocus(Qt::OtherFocusReason);
}

void FormZorvik::applyLargeUptimeFont()
{
    if (m_clock.hours() >= UptimeClock::smallFontFromHours)
        m_layouts->applyLargeUptimeFont();
}

void FormZorvik::switchDisplayModeByDoubleClick()
{
    if (BigSmall == DisplayMode::compact) {
        applyFramedLayout();
        BigSmall = DisplayMode::framed;
        applyLargeUptimeFont();
    } else if (BigSmall == DisplayMode::framed) {
        applyCompactLayout();
        BigSmall = DisplayMode::compact;
    }
}

void FormZorvik::switchDisplayModeFromMenu()
{
    // The large-uptime font waits for the next refresh here.
    if (BigSmall == DisplayMode::compact) {
        applyFramedLayout();
        BigSmall = DisplayMode::framed;
    } else {
        applyCompactLayout();
        BigSmall = DisplayMode::compact;
    }
}

void FormZorvik::CheckedCheck()
{
    // The marks agree with m_frameColour unless someone set them by hand; then the first
    // checked one is the colour from here on, and the picture stays as it is.
    m_frameColour = ensureMenuHolder().firstCheckedFrameColour();
    showFrameColourChecked();
}

void FormZorvik::chooseFrameColour(FrameColour colour)
{
    // A click on the checked item changes nothing: it keeps its mark and the frame its picture.
    if (colour != m_frameColour)
        m_frameColours->show(colour);
    m_frameColour = colour;
    showFrameColourChecked();
}

void FormZorvik::showFrameColourChecked()
{
    ensureMenuHolder().showFrameColour(m_frameColour);
}

void FormZorvik::togglePin()
{
    if (m_TorB == pinOnTop) {
        m_platform.stacking.setOnTop(this, false);
        m_Image5->setPicture(m_Image7->picture());
        m_TorB = pinNormal;
        m_Image5->setChecked(false);
    } else if (m_TorB == pinNormal) {
        m_platform.stacking.setOnTop(this, true);
        m_Image5->setPicture(m_Image6->picture());
        m_TorB = pinOnTop;
        m_Image5->setChecked(true);
    }
}

FormZorvikSet &FormZorvik::ensureMenuHolder()
{
    if (!m_FormZorvikSet) {
        m_FormZorvikSet = new FormZorvikSet;
        FormZorvikSet *holder = m_FormZorvikSet;
        connect(holder->MnuOption(), &QMenu::aboutToHide, m_focusReturn, &FocusReturn::fireAfterMenu);
        // Every command runs through the focus return, which finds out by itself whether the
        // command left a window open.
        const auto command = [this](void (FormZorvik::*run)()) {
            return [this, run] { m_focusReturn->runCommand([this, run] { (this->*run)(); }); };
        };
        connect(holder, &FormZorvikSet::textColourChosen, this, command(&FormZorvik::chooseTextColour));
        connect(holder, &FormZorvikSet::panelColourChosen, this, command(&FormZorvik::choosePanelColour));
        connect(holder, &FormZorvikSet::frameColourChosen, this, [this](FrameColour colour) {
            m_focusReturn->runCommand([&] { chooseFrameColour(colour); });
        });
        connect(holder, &FormZorvikSet::displaySizeChosen, this, command(&FormZorvik::switchDisplayModeFromMenu));
        connect(holder, &FormZorvikSet::helpChosen, this, command(&FormZorvik::openHelp));
        connect(holder, &FormZorvikSet::versionChosen, this, command(&FormZorvik::showAbout));
        connect(holder, &FormZorvikSet::endChosen, this, command(&FormZorvik::closeFromMenu));
        holder->showFrameColour(m_frameColour);
    }
    return *m_FormZorvikSet;
}

void FormZorvik::openOptionsMenu()
{
    popupOptionsMenu(QCursor::pos());
}

void FormZorvik::openOptionsMenuAtWindow()
{
    // The platform may report one key as both a key and a context-menu request.
    if (ensureMenuHolder().MnuOption()->isVisible())
        return;
    // Where a right press on the time would open it. Qt's own idea of the window's place can
    // be stale on X11 (openbox: the origin, for a gadget that opened elsewhere).
    popupOptionsMenu(WindowPlace::topLeft(this) + m_Label2->mapTo(this, m_Label2->rect().center()));
}

void FormZorvik::popupOptionsMenu(QPoint at)
{
    m_focusReturn->arm();
    ensureMenuHolder().MnuOption()->popup(at);
}

void FormZorvik::chooseTextColour()
{
    m_CommonDialog1.chooseFor(this, m_platform.colorDialog, m_Label2, QPalette::WindowText);
}

void FormZorvik::choosePanelColour()
{
    m_CommonDialog1.chooseFor(this, m_platform.colorDialog, m_Label1, QPalette::Window);
}

void FormZorvik::openHelp()
{
    m_FrmEditer = FrmEditer::openHelp(m_FrmEditer, m_platform, m_settings);
}

void FormZorvik::showAbout()
{
    FormZorvikVersion::showAbout(this, panelColour(), textColour(), m_platform);
}

void FormZorvik::closeFromMenu()
{
    close();
}

bool FormZorvik::confirmExit()
{
    m_focusReturn->arm();
    const int answer = m_platform.messageBox.show(this, QStringLiteral("終了しますか？"),
                                                  MessageBoxStyle::yesNoQuestionDefaultNo, appTitle());
    if (answer == MessageBoxResult::yes)
        return true;
    m_focusReturn->fire();
    return false;
}

void FormZorvik::keyPressEvent(QKeyEvent *event)
{
    const bool shiftF10 = event->key() == Qt::Key_F10 && event->modifiers() == Qt::ShiftModifier;
    const bool altF4 = event->key() == Qt::Key_F4 && event->modifiers() == Qt::AltModifier;
    if (shiftF10) {
        openOptionsMenuAtWindow();
    } else if (altF4) {
        // Reaches the program only where the window manager leaves the key to it; it closes
        // the gadget as the window manager's Alt+F4 does.
        close();
    } else {
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
}

void FormZorvik::contextMenuEvent(QContextMenuEvent *event)
{
    // The Menu key; the mouse's right press has its own handlers on the controls.
    if (event->reason() != QContextMenuEvent::Keyboard) {
        event->ignore();
        return;
    }
    openOptionsMenuAtWindow();
    event->accept();
}

ColorRef::Value FormZorvik::panelColour() const
{
    return WidgetColour::of(m_Label1, QPalette::Window);
}

ColorRef::Value FormZorvik::textColour() const
{
    return WidgetColour::of(m_Label2, QPalette::WindowText);
}

void FormZorvik::setPanelColour(ColorRef::Value colour)
{
    WidgetColour::set(m_Label1, QPalette::Window, colour);
}

void FormZorvik::setTextColour(ColorRef::Value colour)
{
    WidgetColour::set(m_Label2, QPalette::WindowText, colour);
}

void FormZorvik::setLabel2Text(const QString &text)
{
    if (text == m_Label2->text())
        return;
    // A screen reader reads a label's text as its name; setting the name too would only send
    // a second change event every second.
    m_Label2->setTicked(text);
    m_layouts->fitToNewText();
}

void FormZorvik::onTimer1Timer()
{
    refreshUptime(FontRule::apply);
}

void FormZorvik::onTimer3Timer()
{
    // From its first tick on, the guard keeps its own five seconds.
    if (m_Timer3->interval() != UptimeClock::stopGuardIntervalMs)
        m_Timer3->setInterval(UptimeClock::stopGuardIntervalMs);
    if (m_stopGuardShowing || m_clock.hours() < UptimeClock::stopAtHours)
        return;
    // The refresh keeps running behind the box; only one box is ever shown.
    m_stopGuardShowing = true;
    m_platform.messageBox.show(
        this, QStringLiteral("起動後　48日経過しました。これ以上の計測はできません。強制終了します。"),
        MessageBoxStyle::okOnly, appTitle());
    close();
}

void FormZorvik::onLabel1MouseDown(int button)
{
    if (button == ControlEvents::rightButton)
        openOptionsMenu();
}

void FormZorvik::onLabel2MouseDown(int button)
{
    if (button == ControlEvents::rightButton)
        openOptionsMenu();
}

void FormZorvik::onImage1MouseDown(int button)
{
    if (button != ControlEvents::rightButton)
        return;
    if (confirmExit())
        close();
}

void FormZorvik::onImage2MouseDown(int)
{
    m_Image2->setPicture(m_Image3->picture());
}

void FormZorvik::onImage2MouseUp(int)
{
    m_Image2->setPicture(m_Image4->picture());
}

void FormZorvik::onImage2Click()
{
    openOptionsMenu();
}

void FormZorvik::onImage5Click()
{
    togglePin();
}

QString FormZorvik::uptimeText() const
{
    return m_Label2->text();
}

FormZorvikSet *FormZorvik::menuHolder() const
{
    return m_FormZorvikSet;
}

FrmEditer *FormZorvik::helpViewer() const
{
    return m_FrmEditer;
}
