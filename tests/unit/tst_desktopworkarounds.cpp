#include "platform/DesktopWorkarounds.h"

#include <QtTest>

#include <algorithm>

namespace DW = DesktopWorkarounds;

// Which workarounds the table selects on a desktop, and which ones the switch list turns off.
// What each does where it applies is the end-to-end tests' to see, on its desktop.
class tst_DesktopWorkarounds : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void selection_data();
    void selection();
    void switchList_data();
    void switchList();
    void switchedOffFromTheEnvironment();
};

namespace {

using Names = QList<QByteArray>;

// The rows selected by what their sites observe: on every desktop, whatever its name.
const Names everywhere = {DW::focusedWithoutKeyboard, DW::activeWithoutKeyboard, DW::openedWindowLeftUnfocused,
                          DW::onTopStateDroppedAtMap,  DW::placeForcedAtMap,     DW::frameFromParent,
                          DW::placeChangedAtMap,       DW::windowPlacedNotFrame, DW::fixedSizePerLook,
                          DW::clippedToLook,           DW::moveNotTaken,         DW::focusedAtStart,
                          DW::focusBouncesOffModalBox, DW::focusKeptOnOwnWindow,
                          DW::focusMovedUnderMenu, DW::focusBackWithNobody};

DW::Desktop desktopNamed(const QByteArray &name)
{
    DW::Desktop d;
    d.windowManagerName = name;
    return d;
}

Names sorted(Names names)
{
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace

void tst_DesktopWorkarounds::selection_data()
{
    QTest::addColumn<QByteArray>("windowManager");
    QTest::addColumn<bool>("noticeboard");
    QTest::addColumn<bool>("wine");
    // Beyond the rows selected by observation.
    QTest::addColumn<Names>("selected");

    // Each window manager a workaround names, by the name it gives on its check window.
    QTest::newRow("fluxbox") << QByteArray("Fluxbox") << false << false << Names{DW::fluxboxFocusesNewWindows};
    QTest::newRow("awesome") << QByteArray("awesome") << false << false << Names{DW::awesomeFocusesNewClients};
    QTest::newRow("wlroots' window manager for XWayland (sway and other wlroots compositors)")
        << QByteArray("wlroots wm") << false << false << Names{DW::swayFocusesNewXWindows};
    QTest::newRow("IceWM with its version")
        << QByteArray("IceWM 3.3.1 (Linux 6.1.0-13-amd64/x86_64)") << false << false
        << Names{DW::userTimeOnTheWindow, DW::attentionMarkAtStart, DW::onTopStateFixedAtMap};
    QTest::newRow("IceWM alone") << QByteArray("IceWM") << false << false
                                 << Names{DW::userTimeOnTheWindow, DW::attentionMarkAtStart, DW::onTopStateFixedAtMap};
    QTest::newRow("KWin") << QByteArray("KWin") << false << false << Names{DW::attentionMarkAtStart};
    QTest::newRow("weston") << QByteArray("Weston WM") << false << false
                            << Names{DW::westonCrashesOnTransientsOfUtilities};
    // Window Maker's check window carries no name; its noticeboard is read, and selects nothing
    // today: its focus at start is the general rule's.
    QTest::newRow("Window Maker") << QByteArray() << true << false << Names{};
    QTest::newRow("Wine") << QByteArray() << false << true << Names{DW::wineAutomationDeadlock};

    // Names that must not match: other window managers, look-alikes, other cases.
    QTest::newRow("openbox") << QByteArray("Openbox") << false << false << Names{};
    QTest::newRow("no window manager says") << QByteArray() << false << false << Names{};
    QTest::newRow("Fluxbox-like") << QByteArray("Fluxbox-like") << false << false << Names{};
    QTest::newRow("fluxbox in lower case") << QByteArray("fluxbox") << false << false << Names{};
    QTest::newRow("IceWM look-alike") << QByteArray("IceWMx") << false << false << Names{};
    QTest::newRow("IceWM-like") << QByteArray("IceWM-like 1.0") << false << false << Names{};
    QTest::newRow("a name ending in IceWM") << QByteArray("NotIceWM") << false << false << Names{};
    QTest::newRow("KWinFT") << QByteArray("KWinFT") << false << false << Names{};
    QTest::newRow("awesome's look-alike") << QByteArray("awesomeness") << false << false << Names{};
    QTest::newRow("weston's shell name") << QByteArray("Weston") << false << false << Names{};
    QTest::newRow("wlroots without its wm") << QByteArray("wlroots") << false << false << Names{};
    // The desktops whose workarounds are chosen by what the program sees there.
    QTest::newRow("bspwm") << QByteArray("bspwm") << false << false << Names{};
    QTest::newRow("i3") << QByteArray("i3") << false << false << Names{};
    QTest::newRow("xfwm4") << QByteArray("Xfwm4") << false << false << Names{};
    QTest::newRow("marco") << QByteArray("Metacity (Marco)") << false << false << Names{};
    QTest::newRow("mutter") << QByteArray("Mutter") << false << false << Names{};
    QTest::newRow("JWM") << QByteArray("JWM") << false << false << Names{};
    // Under Wine the window manager's name selects no X11 workaround for the Windows program's
    // sake, but Wine's own row still applies.
    QTest::newRow("Wine on openbox") << QByteArray("Openbox") << false << true << Names{DW::wineAutomationDeadlock};
}

void tst_DesktopWorkarounds::selection()
{
    QFETCH(QByteArray, windowManager);
    QFETCH(bool, noticeboard);
    QFETCH(bool, wine);
    QFETCH(Names, selected);
    DW::Desktop desktop = desktopNamed(windowManager);
    desktop.windowMakerNoticeboard = noticeboard;
    desktop.wine = wine;
    QCOMPARE(sorted(DW::selectedOn(desktop)), sorted(selected + everywhere));
}

void tst_DesktopWorkarounds::switchList_data()
{
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<Names>("off");
    QTest::addColumn<Names>("unknown");

    QTest::newRow("unset") << QByteArray() << Names{} << Names{};
    QTest::newRow("one name") << QByteArray("fluxbox-focuses-new-windows") << Names{DW::fluxboxFocusesNewWindows}
                              << Names{};
    QTest::newRow("two names") << QByteArray("fluxbox-focuses-new-windows,on-top-state-fixed-at-map")
                               << Names{DW::fluxboxFocusesNewWindows, DW::onTopStateFixedAtMap} << Names{};
    QTest::newRow("spaces around the names")
        << QByteArray("  user-time-on-the-window ,\tattention-mark-at-start  ")
        << Names{DW::userTimeOnTheWindow, DW::attentionMarkAtStart} << Names{};
    QTest::newRow("an empty item") << QByteArray("awesome-focuses-new-clients,,place-forced-at-map,")
                                   << Names{DW::awesomeFocusesNewClients, DW::placeForcedAtMap} << Names{};
    QTest::newRow("only commas") << QByteArray(" , ,") << Names{} << Names{};
    QTest::newRow("an unknown name beside a known one")
        << QByteArray("no-such-workaround,wine-automation-deadlock")
        << Names{"no-such-workaround", DW::wineAutomationDeadlock} << Names{"no-such-workaround"};
    // The list is split at commas only: another separator makes one unknown name of both,
    // which turns neither off.
    QTest::newRow("a semicolon is no separator")
        << QByteArray("fluxbox-focuses-new-windows;on-top-state-fixed-at-map")
        << Names{"fluxbox-focuses-new-windows;on-top-state-fixed-at-map"}
        << Names{"fluxbox-focuses-new-windows;on-top-state-fixed-at-map"};
    QTest::newRow("a name in another case") << QByteArray("Fluxbox-Focuses-New-Windows")
                                            << Names{"Fluxbox-Focuses-New-Windows"}
                                            << Names{"Fluxbox-Focuses-New-Windows"};
}

void tst_DesktopWorkarounds::switchList()
{
    QFETCH(QByteArray, value);
    QFETCH(Names, off);
    QFETCH(Names, unknown);
    Names seenUnknown;
    QCOMPARE(DW::switchedOffBy(value, &seenUnknown), off);
    QCOMPARE(seenUnknown, unknown);
}

void tst_DesktopWorkarounds::switchedOffFromTheEnvironment()
{
    // The variable is read at the first question, once: this is the only test that asks.
    qputenv("VIRELTA_WITHOUT_WORKAROUNDS", "fluxbox-focuses-new-windows, place-changed-at-map,no-such");
    QTest::ignoreMessage(QtWarningMsg, "VIRELTA_WITHOUT_WORKAROUNDS: no desktop workaround is called \"no-such\"");
    QVERIFY(!DW::applies(DW::fluxboxFocusesNewWindows, desktopNamed("Fluxbox")));
    QVERIFY(!DW::appliesWhereSeen(DW::placeChangedAtMap));
    // What it does not name applies where the table selects it, and only there.
    QVERIFY(DW::applies(DW::awesomeFocusesNewClients, desktopNamed("awesome")));
    QVERIFY(!DW::applies(DW::awesomeFocusesNewClients, desktopNamed("Openbox")));
    QVERIFY(DW::appliesWhereSeen(DW::placeForcedAtMap));
    qunsetenv("VIRELTA_WITHOUT_WORKAROUNDS");
}

QTEST_APPLESS_MAIN(tst_DesktopWorkarounds)
#include "tst_desktopworkarounds.moc"
