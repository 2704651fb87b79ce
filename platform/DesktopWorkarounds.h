#pragma once

#include <QByteArray>
#include <QList>

// The desktop workarounds of platform/, by the names docs/desktop-workarounds.md lists them
// under and each code site carries in its "desktop-workaround:" tag. Each applies only where a
// window manager needs it: the table in DesktopWorkarounds.cpp says what selects each one (a
// window manager's name, a mark it leaves, Wine, or only what its site observes), and every
// site asks applies() instead of comparing names itself. VIRELTA_WITHOUT_WORKAROUNDS=name,…
// turns the named ones off, so the desktop matrix can show that each is still needed where it
// applies.
namespace DesktopWorkarounds {

// fluxbox focuses every new window that takes input: the input hint is False until mapped.
inline constexpr char fluxboxFocusesNewWindows[] = "fluxbox-focuses-new-windows";
// awesome focuses every new client that takes input or offers WM_TAKE_FOCUS.
inline constexpr char awesomeFocusesNewClients[] = "awesome-focuses-new-clients";
// sway focuses every new X window that takes input or offers WM_TAKE_FOCUS.
inline constexpr char swayFocusesNewXWindows[] = "sway-focuses-new-xwayland-windows";
// IceWM reads the user time only on the window itself, where Qt deletes it.
inline constexpr char userTimeOnTheWindow[] = "user-time-on-the-window";
// KWin and IceWM mark a new window they did not activate as asking for attention.
inline constexpr char attentionMarkAtStart[] = "attention-mark-at-start";
// weston 10 crashes on a window transient for a utility window.
inline constexpr char westonCrashesOnTransientsOfUtilities[] = "weston-crashes-on-transients-of-utilities";
// xfwm4 records a window as active but keeps the keyboard on a window of its own.
inline constexpr char activeWithoutKeyboard[] = "active-without-keyboard";
// mutter, marco and JWM leave a new window unfocused when a window kept on top overlaps it.
inline constexpr char openedWindowLeftUnfocused[] = "opened-window-left-unfocused";
// sway and weston put a new window where they like: that place is not the user's to save.
inline constexpr char placeForcedAtMap[] = "place-forced-at-map";
// A window manager that put a new window elsewhere than it asked, and obeys a client's move
// (i3: by the frame it reserves), is asked for the place once more.
inline constexpr char placeChangedAtMap[] = "place-changed-at-map";
// A window manager that frames a window but reports no frame extents (twm, lwm): the frame is
// found as the window's reparenting parent.
inline constexpr char frameFromParent[] = "frame-from-parent";

// IceWM holds on to an on-top state a window is mapped with, whatever the user asks later.
inline constexpr char onTopStateFixedAtMap[] = "on-top-state-fixed-at-map";

// bspwm counts a lone window it did not focus as focused, and a click on it then changes nothing.
inline constexpr char focusedWithoutKeyboard[] = "focused-without-keyboard";

// Window Maker drops the on-top state a window is mapped with.
inline constexpr char onTopStateDroppedAtMap[] = "on-top-state-dropped-at-map";

// Wine 8.0's UI Automation core deadlocks the user-interface thread on a walk into a window.
inline constexpr char wineAutomationDeadlock[] = "wine-automation-deadlock";

// General rules, for any window manager that shows the behaviour they answer.
// A window manager may size a window that fixes no size of its own as it likes.
inline constexpr char fixedSizePerLook[] = "fixed-size-per-look";
// A window manager may put the window itself where a move asks, not its frame.
inline constexpr char windowPlacedNotFrame[] = "window-placed-not-frame";
// A window manager may make a window larger than its look all the same.
inline constexpr char clippedToLook[] = "clipped-to-look";
// A window manager may take no move it is asked for, or none at all.
inline constexpr char moveNotTaken[] = "move-not-taken";
// A window manager may focus a new window that asked not to be activated.
inline constexpr char focusedAtStart[] = "focused-at-start";
// A window manager may focus the window a modal box blocks each time the box asks for the focus.
inline constexpr char focusBouncesOffModalBox[] = "focus-bounces-off-modal-box";
// A window manager may keep the focus on one window of ours when the user opens another.
inline constexpr char focusKeptOnOwnWindow[] = "focus-kept-on-own-window";
// A window manager may move the keyboard focus while an open menu holds the keyboard.
inline constexpr char focusMovedUnderMenu[] = "focus-moved-under-menu";
// The focus a window asks back as another of ours closes may land with nobody.
inline constexpr char focusBackWithNobody[] = "focus-back-with-nobody";

// What the program knows of the desktop it runs on, before any window of its own is shown.
struct Desktop
{
    // The name the window manager gives on its _NET_SUPPORTING_WM_CHECK window; empty where
    // none says.
    QByteArray windowManagerName;
    // Window Maker's own _WINDOWMAKER_NOTICEBOARD is on the root window (its check window
    // carries no name).
    bool windowMakerNoticeboard = false;
    // The Windows program runs under Wine.
    bool wine = false;
};

// What selects a workaround.
enum class Selector {
    // The window manager gives one of the row's names, alone or followed by a space and more.
    windowManagerName,
    // Window Maker's noticeboard on the root window.
    windowMakerNoticeboard,
    // Wine, never Windows itself.
    wine,
    // Only what the program observes where the workaround acts: its site decides, on every
    // desktop.
    observation,
};

// One row of the table.
struct Workaround
{
    const char *name;
    Selector by;
    // For Selector::windowManagerName, the names; unused entries are null.
    const char *windowManagers[2];
};

// Every workaround, in the catalogue's order.
const QList<Workaround> &table();

// The workaround the table has under this name, or nullptr.
const Workaround *find(const QByteArray &name);

// Whether the row selects this desktop, whatever the switch says (an observation row: always).
bool selects(const Workaround &workaround, const Desktop &desktop);

// The names of the workarounds the table selects on this desktop, in the table's order.
QList<QByteArray> selectedOn(const Desktop &desktop);

// VIRELTA_WITHOUT_WORKAROUNDS's value read: the names it turns off, split at ',' with spaces
// and empty items dropped; names the table does not know are also put in `unknown`.
QList<QByteArray> switchedOffBy(const QByteArray &value, QList<QByteArray> *unknown);

// Whether the named workaround applies here: the table selects the desktop and
// VIRELTA_WITHOUT_WORKAROUNDS does not name it. The variable is read once; an unknown name in
// it is reported, as a misspelt one would leave the workaround on in a test that meant to turn
// it off.
bool applies(const char *name, const Desktop &desktop);

// For a workaround the table selects by observation alone: whether the switch leaves it on.
bool appliesWhereSeen(const char *name);

} // namespace DesktopWorkarounds
