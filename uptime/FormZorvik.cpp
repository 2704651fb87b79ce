#include "uptime/FormZorvik.h"

#include "about/FormZorvikVersion.h"
#include "app/AppTitle.h"
#include "app/PlaceKeeper.h"
#include "controls/LampAccessible.h"
#include "controls/LampButton.h"
#include "controls/PanelLabel.h"
#include "controls/PictureBox.h"
#include "controls/TickerLabel.h"
#include "help/FrmEditer.h"
#include "menu/FormZorvikSet.h"
#include "platform/WindowActivation.h"
#include "platform/WindowDragger.h"
#include "uptime/ControlEvents.h"
#include "uptime/DisplayMode.h"
#include "uptime/DisplayModeSwitch.h"
#include "uptime/FocusReturn.h"
#include "uptime/FormZorvikAccessible.h"
#include "uptime/FormZorvikControls.h"
#include "uptime/FrameColourChoice.h"
#include "uptime/OptionsMenu.h"
#include "uptime/PinLamp.h"
#include "uptime/StopGuard.h"
#include "uptime/TimeColours.h"

#include <QAccessible>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QTimer>

#include <cstdio>

namespace {

QAccessibleInterface *formZorvikFactory(const QString &className, QObject *object)
{
    if (className != QLatin1String("FormZorvik"))
        return nullptr;
    auto *window = static_cast<FormZorvik *>(object);
    return new FormZorvikAccessible(window, [window] { return window->uptimeText(); });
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

FormZorvik::~FormZorvik() = default;

void FormZorvik::createControls()
{
    const FormZorvikControls controls = FormZorvikControls::create(this);
    m_Image1 = controls.Image1;
    m_Image2 = controls.Image2;
    m_Image3 = controls.Image3;
    m_Image4 = controls.Image4;
    m_Image5 = controls.Image5;
    m_Image6 = controls.Image6;
    m_Image7 = controls.Image7;
    m_Label1 = controls.Label1;
    m_Label2 = controls.Label2;
    m_colours = std::make_unique<TimeColours>(m_Label1, m_Label2);
    m_frameColour = std::make_unique<FrameColourChoice>(m_Image1);
    const Layouts::Controls looks{m_Image2, m_Image5, m_Label1, m_Label2};
    m_displayMode = std::make_unique<DisplayModeSwitch>(this, m_Image1, looks, m_clock);
    m_pin = std::make_unique<PinLamp>(this, m_platform.stacking, PinLamp::Controls{m_Image5, m_Image6, m_Image7});

    m_Timer1 = new QTimer(this);
    m_Timer1->setInterval(UptimeClock::refreshIntervalMs);
    m_Timer1->start();
    // The guard's grid of five seconds starts here, with the refresh.
    m_stopGuard = new StopGuard(this, new QTimer(this), m_clock, m_platform.messageBox, m_platform.tick.milliseconds());
}

void FormZorvik::connectHandlers()
{
    auto *label1 = new ControlEvents(m_Label1);
    auto *label2 = new ControlEvents(m_Label2);
    auto *image1 = new ControlEvents(m_Image1);
    auto *image2 = new ControlEvents(m_Image2);
    auto *image5 = new ControlEvents(m_Image5);

    connect(m_Timer1, &QTimer::timeout, this, &FormZorvik::onTimer1Timer);
    connect(m_stopGuard, &StopGuard::stopDue, this, &FormZorvik::close);
    connect(label1, &ControlEvents::mouseDown, this, &FormZorvik::onLabel1MouseDown);
    connect(label2, &ControlEvents::mouseDown, this, &FormZorvik::onLabel2MouseDown);
    connect(image1, &ControlEvents::mouseDown, this, &FormZorvik::onImage1MouseDown);
    for (ControlEvents *events : {label1, label2, image1})
        connect(events, &ControlEvents::dblClick, this, [this] { m_displayMode->switchByDoubleClick(); });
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
    m_optionsMenu = std::make_unique<OptionsMenu>(*m_focusReturn, [this](FormZorvikSet &holder) {
        connectMenuHolder(holder);
    });
    m_place = new PlaceKeeper(this);
    connect(m_dragger, &WindowDragger::dragStarted, m_place, &PlaceKeeper::userMoved);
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
    m_stopGuard->armWhenDue();
    if (fontRule == FontRule::apply)
        m_displayMode->applyFontRule();
    setLabel2Text(m_clock.caption());
}

void FormZorvik::fitWindowToFrame()
{
    m_Image1->move(0, 0);
    resize(m_Image1->size());
}

void FormZorvik::restorePosition()
{
    // A borderless window with no taskbar entry that opens on a screen that is gone would be
    // lost to its user: the keeper rescues it.
    m_place->restore({m_settings.readPosition(Key::TEVO_Left), m_settings.readPosition(Key::TEVO_Top)},
                     m_platform.screens.geometries());
}

void FormZorvik::restoreDisplayMode()
{
    m_displayMode->restore(m_settings.readState(Key::TEVO_BigSmall));
}

void FormZorvik::restorePin()
{
    m_pin->restore(m_settings.readState(Key::TEVO_TorB));
}

void FormZorvik::restoreColours()
{
    m_colours->restore(m_settings.readColour(Key::TEVO_BackColor), m_settings.readColour(Key::TEVO_ForeColor));
}

void FormZorvik::restoreFrameColour()
{
    m_frameColour->restore(m_settings.readState(Key::TEVO_FrameNumber));
    // The menu's first use, which makes its holder. Its marks are drawn from the one colour
    // kept, so they leave CheckedCheck nothing to settle.
    m_optionsMenu->holder();
}

void FormZorvik::showAtSavedPlace()
{
    m_platform.stacking.hideFromTaskbar(this);
    // The gadget opens beside the user's work and must not take the focus from it; once the
    // user gives it the focus, the window itself holds it until Tab moves it to a lamp.
    setFocus(Qt::OtherFocusReason);
    WindowActivation::showWithoutFocus(this);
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
    m_optionsMenu->closeHolder();
}

void FormZorvik::saveColours()
{
    m_settings.writeColour(Key::TEVO_BackColor, panelColour());
    m_settings.writeColour(Key::TEVO_ForeColor, textColour());
}

void FormZorvik::savePosition()
{
    const TwipsPlace place = m_place->toSave();
    m_settings.writePosition(Key::TEVO_Top, place.top);
    m_settings.writePosition(Key::TEVO_Left, place.left);
}

void FormZorvik::savePinAndDisplayMode()
{
    m_settings.writeState(Key::TEVO_TorB, m_pin->TorB());
    m_settings.writeState(Key::TEVO_BigSmall, BigSmall);
}

void FormZorvik::saveFrameNumber()
{
    m_settings.writeState(Key::TEVO_FrameNumber, m_frameColour->storedNumber());
}

bool FormZorvik::flushSettings()
{
    QString why;
    if (m_settings.flush(&why)) {
        if (!why.isEmpty())
            std::fprintf(stderr, "virelta: %s\n", qPrintable(why));
        return true;
    }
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
    // In the close's order: the viewer's first.
    if (m_FrmEditer)
        m_FrmEditer->saveSettingsAsTheyStand();
    saveColours();
    savePosition();
    savePinAndDisplayMode();
    saveFrameNumber();
    flushSettings();
}

void FormZorvik::switchDisplayModeFromMenu()
{
    m_displayMode->switchFromMenu();
}

void FormZorvik::CheckedCheck()
{
    // The marks show the colour kept unless someone set them by hand.
    m_frameColour->settle(m_optionsMenu->holder().firstCheckedFrameColour());
    showFrameColourChecked();
}

void FormZorvik::chooseFrameColour(FrameColour colour)
{
    m_frameColour->choose(colour);
    showFrameColourChecked();
}

void FormZorvik::showFrameColourChecked()
{
    m_optionsMenu->holder().showFrameColour(m_frameColour->colour());
}

void FormZorvik::connectMenuHolder(FormZorvikSet &holder)
{
    // Every command runs through the focus return, which finds out by itself whether the
    // command left a window open.
    const auto command = [this](void (FormZorvik::*run)()) {
        return [this, run] { m_focusReturn->runCommand([this, run] { (this->*run)(); }); };
    };
    connect(&holder, &FormZorvikSet::textColourChosen, this, command(&FormZorvik::chooseTextColour));
    connect(&holder, &FormZorvikSet::panelColourChosen, this, command(&FormZorvik::choosePanelColour));
    connect(&holder, &FormZorvikSet::frameColourChosen, this, [this](FrameColour colour) {
        m_focusReturn->runCommand([&] { chooseFrameColour(colour); });
    });
    connect(&holder, &FormZorvikSet::displaySizeChosen, this, command(&FormZorvik::switchDisplayModeFromMenu));
    connect(&holder, &FormZorvikSet::helpChosen, this, command(&FormZorvik::openHelp));
    connect(&holder, &FormZorvikSet::versionChosen, this, command(&FormZorvik::showAbout));
    connect(&holder, &FormZorvikSet::endChosen, this, command(&FormZorvik::closeFromMenu));
    holder.showFrameColour(m_frameColour->colour());
}

void FormZorvik::openOptionsMenuAtWindow()
{
    // Over the time, where a right press on it would open the menu.
    m_optionsMenu->openOver(m_Label2);
}

void FormZorvik::chooseTextColour()
{
    m_colours->chooseText(this, m_platform.colorDialog);
}

void FormZorvik::choosePanelColour()
{
    m_colours->choosePanel(this, m_platform.colorDialog);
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
    return m_colours->panel();
}

ColorRef::Value FormZorvik::textColour() const
{
    return m_colours->text();
}

void FormZorvik::setLabel2Text(const QString &text)
{
    if (text == m_Label2->text())
        return;
    // A screen reader reads a label's text as its name; setting the name too would only send
    // a second change event every second.
    m_Label2->setTicked(text);
    m_displayMode->fitToNewText();
}

void FormZorvik::onTimer1Timer()
{
    refreshUptime(FontRule::apply);
}

void FormZorvik::onLabel1MouseDown(int button)
{
    if (button == ControlEvents::rightButton)
        m_optionsMenu->openAtPointer();
}

void FormZorvik::onLabel2MouseDown(int button)
{
    if (button == ControlEvents::rightButton)
        m_optionsMenu->openAtPointer();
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
    m_optionsMenu->openAtPointer();
}

void FormZorvik::onImage5Click()
{
    m_pin->toggle();
}

qint16 FormZorvik::TorB() const
{
    return m_pin->TorB();
}

QString FormZorvik::uptimeText() const
{
    return m_Label2->text();
}

FormZorvikSet *FormZorvik::menuHolder() const
{
    return m_optionsMenu->holderIfMade();
}

FrmEditer *FormZorvik::helpViewer() const
{
    return m_FrmEditer;
}
