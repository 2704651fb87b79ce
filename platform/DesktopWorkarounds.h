#pragma once

#include <QByteArray>

// The desktop workarounds of platform/, by the names docs/desktop-workarounds.md lists them
// under and each code site carries in its "desktop-workaround:" tag. Each applies only where a
// window manager needs it; VIRELTA_WITHOUT_WORKAROUNDS=name,… turns the named ones off, so the
// desktop matrix can show that each is still needed where it applies.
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
// A window manager may make a window larger than its look all the same.
inline constexpr char clippedToLook[] = "clipped-to-look";
// A window manager may take no move it is asked for, or none at all.
inline constexpr char moveNotTaken[] = "move-not-taken";
// A window manager may focus a new window that asked not to be activated.
inline constexpr char focusedAtStart[] = "focused-at-start";
// A window manager may focus the window a modal box blocks each time the box asks for the focus.
inline constexpr char focusBouncesOffModalBox[] = "focus-bounces-off-modal-box";

// Whether the named workaround may apply: not when VIRELTA_WITHOUT_WORKAROUNDS names it. The
// variable is read once; an unknown name in it is reported, as a misspelt one would leave the
// workaround on in a test that meant to turn it off.
bool enabled(const char *name);

} // namespace DesktopWorkarounds
