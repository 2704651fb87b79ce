#include "platform/WindowActivation.h"

#include "platform/DesktopWorkarounds.h"
#include "platform/x11/FocusGivenBack.h"
#include "platform/x11/FocusKeptOnModalBox.h"
#include "platform/x11/FocusKeptOnOwnWindow.h"
#include "platform/x11/InputHintUntilMapped.h"
#include "platform/x11/KeyboardAtPress.h"
#include "platform/x11/MenuKeptOnFocusMove.h"
#include "platform/x11/ModalBoxShown.h"
#include "platform/x11/X11Connection.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <cstdlib>

namespace {

// How long a window manager gets to carry out an activation before it is checked.
constexpr int activationSettleMs = 300;

// The window manager's user time of a window that must not be activated when it is mapped.
constexpr quint32 noUserTime = 0;

// _NET_WM_STATE's action and source fields.
constexpr quint32 netWmStateRemove = 0;
constexpr quint32 fromApplication = 1;

// Whether the workaround applies on this desktop, by the table's selector and its switch.
bool appliesHere(xcb_connection_t *c, const char *workaround)
{
    return DesktopWorkarounds::applies(workaround, X11Connection::desktop(c));
}

// Qt puts the user time of 0 only on the separate user-time window, and deletes the property
// from the window itself as it maps it; IceWM reads only the window (though it names
// _NET_WM_USER_TIME_WINDOW as supported), and gives the new window the focus. Put back under
// the server grab, the property is there when IceWM reads the map request.
// desktop-workaround: user-time-on-the-window
void putUserTimeOnTheWindow(xcb_connection_t *c, xcb_window_t id)
{
    if (!appliesHere(c, DesktopWorkarounds::userTimeOnTheWindow))
        return;
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, id, X11Connection::atom(c, "_NET_WM_USER_TIME"), XCB_ATOM_CARDINAL,
                        32, 1, &noUserTime);
}

// fluxbox ignores the user time and focuses every new window that takes input, but leaves
// alone one that says it takes none, and reads the hint again when it changes. Other window
// managers (Window Maker, bspwm) do not read it again once it is True after the map, so a click
// would never give the gadget the keyboard there: the hold is only for those that need it.
// desktop-workaround: fluxbox-focuses-new-windows
void holdInputForFluxbox(xcb_connection_t *c, xcb_window_t id)
{
    if (appliesHere(c, DesktopWorkarounds::fluxboxFocusesNewWindows))
        InputHintUntilMapped::hold(c, id, InputHintUntilMapped::Until::Mapped, InputHintUntilMapped::TakeFocus::kept);
}

// sway focuses every new XWayland window unless it takes no input and offers no
// WM_TAKE_FOCUS; both come back at the first click.
// desktop-workaround: sway-focuses-new-xwayland-windows
void holdInputForSway(xcb_connection_t *c, xcb_window_t id)
{
    if (appliesHere(c, DesktopWorkarounds::swayFocusesNewXWindows))
        InputHintUntilMapped::hold(c, id, InputHintUntilMapped::Until::FirstFocus,
                                   InputHintUntilMapped::TakeFocus::withheld);
}

// awesome's default rules focus every new client that is focusable (awful.client.focus.filter,
// awful/client/focus.lua in awesome 4.3), which is one that takes input or offers
// WM_TAKE_FOCUS (luaA_client_get_focusable, objects/client.c), and awesome reads no user
// time. It reads both hints again when they change (property_handle_wm_hints and
// property_handle_wm_protocols, property.c), so they come back once the window is mapped.
// desktop-workaround: awesome-focuses-new-clients
void holdInputForAwesome(xcb_connection_t *c, xcb_window_t id)
{
    if (appliesHere(c, DesktopWorkarounds::awesomeFocusesNewClients))
        InputHintUntilMapped::hold(c, id, InputHintUntilMapped::Until::Mapped,
                                   InputHintUntilMapped::TakeFocus::withheld);
}

// weston's window manager for XWayland (weston 10) crashes the compositor, and every program of
// the session with it, when a window is transient for a utility window: our question and about
// boxes for the gadget. There the gadget is an ordinary window instead; weston then also shows
// it where XWayland has it (a utility window stood 32 px off, so the menu covered the lamp). The
// type has to be on the window before the map request: set after it, even under the server
// grab, weston still showed the window 32 px off.
// desktop-workaround: weston-crashes-on-transients-of-utilities
void keepTransientsSafe(xcb_connection_t *c, const QWidget *window, xcb_window_t id)
{
    if (window->windowType() != Qt::Tool || !appliesHere(c, DesktopWorkarounds::westonCrashesOnTransientsOfUtilities))
        return;
    const xcb_atom_t normal = X11Connection::atom(c, "_NET_WM_WINDOW_TYPE_NORMAL");
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, id, X11Connection::atom(c, "_NET_WM_WINDOW_TYPE"), XCB_ATOM_ATOM, 32,
                        1, &normal);
}

// A window bspwm did not focus as it mapped it, alone on its desktop, never gets the keyboard
// from bspwm at a click (KeyboardAtPress); it takes it itself then, where no window has it.
// Chosen by what is seen at the press, so it does nothing where another window has the focus.
// desktop-workaround: focused-without-keyboard
void takeKeyboardWhereNobodyHasIt(xcb_connection_t *c, QWidget *window)
{
    if (DesktopWorkarounds::appliesWhereSeen(DesktopWorkarounds::focusedWithoutKeyboard) && window->windowHandle())
        new KeyboardAtPress(c, window->windowHandle());
}

// Whether `window` is, or lies inside, a client window the window manager manages: one it put
// WM_STATE on. A window manager's own windows (IceWM keeps the focus on one while no client
// has it) are not the user's work, and get nothing back.
bool insideAClient(xcb_connection_t *c, xcb_window_t window)
{
    const xcb_atom_t wmState = X11Connection::atom(c, "WM_STATE");
    const xcb_window_t root = X11Connection::root(c);
    while (window != XCB_NONE && window != root) {
        xcb_get_property_reply_t *state =
            xcb_get_property_reply(c, xcb_get_property(c, 0, window, wmState, XCB_GET_PROPERTY_TYPE_ANY, 0, 0), nullptr);
        const bool managed = state && state->type != XCB_NONE;
        std::free(state);
        if (managed)
            return true;
        xcb_query_tree_reply_t *tree = xcb_query_tree_reply(c, xcb_query_tree(c, window), nullptr);
        window = tree ? tree->parent : xcb_window_t(XCB_NONE);
        std::free(tree);
    }
    return false;
}

// Window Maker, pekwm, blackbox, matchbox and others focus every new window, whatever its user
// time and hints say (Window Maker would not even read the input hint again, so a click could
// never give the keyboard back). Whichever does it, the window that had the focus as the gadget
// was mapped gets it back, where the gadget finds itself focused before the user touched it
// (FocusGivenBack). Read with the server held, before the window manager has seen the map
// request. A window manager that lists _NET_WM_USER_TIME as supported has said it leaves a
// window mapped with the user time of 0 unfocused (openbox, IceWM): a focus there soon after
// the start is the user's own doing (a key of the window manager's, a pager), not to be undone.
// desktop-workaround: focused-at-start
void giveFocusBackWhereFocusedAtStart(xcb_connection_t *c, QWidget *window)
{
    if (!DesktopWorkarounds::appliesWhereSeen(DesktopWorkarounds::focusedAtStart) || !window->windowHandle())
        return;
    const std::vector<xcb_atom_t> supported =
        X11Connection::atomList(c, X11Connection::root(c), X11Connection::atom(c, "_NET_SUPPORTED"));
    const xcb_atom_t userTime = X11Connection::atom(c, "_NET_WM_USER_TIME");
    if (std::find(supported.begin(), supported.end(), userTime) != supported.end())
        return;
    const xcb_window_t previous = X11Connection::inputFocus(c);
    if (previous != XCB_NONE && previous != XCB_INPUT_FOCUS_POINTER_ROOT && insideAClient(c, previous))
        new FocusGivenBack(c, window->windowHandle(), previous);
}

// matchbox focuses the window a modal box blocks each time Qt, seeing that window focused, asks
// for the box to be activated: the two pass the focus back and forth and the program freezes.
// desktop-workaround: focus-bounces-off-modal-box
void keepFocusOnModalBoxes(xcb_connection_t *c)
{
    static bool installed = false;
    if (installed || !DesktopWorkarounds::appliesWhereSeen(DesktopWorkarounds::focusBouncesOffModalBox))
        return;
    installed = true;
    QCoreApplication::instance()->installNativeEventFilter(new FocusKeptOnModalBox(c));
}

// KWin and IceWM mark a new window they did not activate as asking for attention, which the
// gadget never does. The request follows the map request, so the window manager handles it
// after it took the window in.
// desktop-workaround: attention-mark-at-start
void takeBackAttentionMark(xcb_connection_t *c, xcb_window_t id)
{
    if (!appliesHere(c, DesktopWorkarounds::attentionMarkAtStart))
        return;
    X11Connection::sendToWindowManager(
        c, id, X11Connection::atom(c, "_NET_WM_STATE"),
        {netWmStateRemove, X11Connection::atom(c, "_NET_WM_STATE_DEMANDS_ATTENTION"), 0, fromApplication, 0});
}

// matchbox keeps the focus on a window it counts as a dialog of the whole screen (the gadget)
// whenever a main window maps or asks to be activated (wm_activate_client in its wm.c), so the
// viewer the user opened from the gadget's menu stays without the keyboard. Where, once the
// window manager has had its say on the map and on the request with the user's time, the
// keyboard is still on another window of ours, the program moves it itself: it holds it, so
// no other client loses it.
// desktop-workaround: focus-kept-on-own-window
void takeFocusWhereKeptOnOwnWindow(QWidget *window)
{
    xcb_connection_t *c = X11Connection::get();
    if (!c || !DesktopWorkarounds::appliesWhereSeen(DesktopWorkarounds::focusKeptOnOwnWindow))
        return;
    QPointer<QWidget> guarded(window);
    QTimer::singleShot(2 * activationSettleMs, window, [guarded, c] {
        // Read from the server, not from Qt: Qt takes its own request, which reaches it on the
        // root window, for the window's activation (QXcbWindow::doFocusIn), granted or not.
        if (guarded && guarded->isVisible() && guarded->windowHandle())
            FocusKeptOnOwnWindow::takeFromOwnWindow(c, guarded->windowHandle());
    });
}

// Some window managers (xfwm4, when the request comes as another of our windows closes)
// record the window as active but leave the keyboard focus on a window of their own; a click
// then changes nothing, as the window is active already. The focus is put on the window
// directly where that is what happened.
// desktop-workaround: active-without-keyboard
bool recordedActiveWithoutKeyboard(xcb_connection_t *c, const QWidget *window, xcb_window_t id)
{
    return !window->isActiveWindow() && X11Connection::activeWindow(c) == id;
}

} // namespace

void WindowActivation::showWithoutFocus(QWidget *window)
{
    // A user time of 0 tells the window manager not to activate the window as it maps it; Qt
    // puts it on for a window shown without activating. The server is held from the map
    // request until the workarounds' hints are on, so the window manager reads them with it.
    window->setAttribute(Qt::WA_ShowWithoutActivating);
    xcb_connection_t *c = X11Connection::get();
    if (!c) {
        window->show();
        return;
    }
    xcb_grab_server(c);
    // Created first, so that the window's type is on it before Qt sends the map request.
    const auto id = xcb_window_t(window->winId());
    keepTransientsSafe(c, window, id);
    window->show();
    putUserTimeOnTheWindow(c, id);
    holdInputForFluxbox(c, id);
    holdInputForAwesome(c, id);
    holdInputForSway(c, id);
    giveFocusBackWhereFocusedAtStart(c, window);
    xcb_ungrab_server(c);
    takeKeyboardWhereNobodyHasIt(c, window);
    takeBackAttentionMark(c, id);
    keepFocusOnModalBoxes(c);
    ModalBoxShown::install(c);
    MenuKeptOnFocusMove::install();
    xcb_flush(c);
}

void WindowActivation::activate(QWidget *window)
{
    window->activateWindow();
    xcb_connection_t *c = X11Connection::get();
    const bool activeChecked = DesktopWorkarounds::appliesWhereSeen(DesktopWorkarounds::activeWithoutKeyboard);
    const bool nobodyChecked = DesktopWorkarounds::appliesWhereSeen(DesktopWorkarounds::focusBackWithNobody);
    if (!c || (!activeChecked && !nobodyChecked))
        return;
    QPointer<QWidget> guarded(window);
    QTimer::singleShot(activationSettleMs, window, [guarded, c, activeChecked, nobodyChecked] {
        if (!guarded || !guarded->isVisible())
            return;
        const auto id = xcb_window_t(guarded->winId());
        // Where the window manager offers no _NET_ACTIVE_WINDOW (twm), Qt sets the focus itself,
        // with the time of the last event it had; the server refuses that when the window that
        // closed had the focus and gave it back to nobody as it was unmapped, a moment later.
        // Where nobody has the keyboard once the window manager has had its say, the window
        // takes it: that takes it from no other client.
        // desktop-workaround: focus-back-with-nobody
        if ((activeChecked && recordedActiveWithoutKeyboard(c, guarded, id))
            || (nobodyChecked && X11Connection::nobodyHasKeyboard(c))) {
            xcb_set_input_focus(c, XCB_INPUT_FOCUS_PARENT, id, XCB_CURRENT_TIME);
            xcb_flush(c);
        }
    });
}

void WindowActivation::showAsked(QWidget *window)
{
    window->show();
    if (!X11Connection::get())
        return;
    takeFocusWhereKeptOnOwnWindow(window);
    if (!DesktopWorkarounds::appliesWhereSeen(DesktopWorkarounds::openedWindowLeftUnfocused))
        return;
    // mutter, marco and JWM do not focus a new window that a window kept on top overlaps, as
    // the gadget often overlaps the help viewer. Where the window is still without the focus once the
    // window manager has had its say, it asks for it: the request carries the time of the
    // user's last input, the choice that opened it, so such window managers grant it.
    // desktop-workaround: opened-window-left-unfocused
    QPointer<QWidget> guarded(window);
    QTimer::singleShot(activationSettleMs, window, [guarded] {
        if (guarded && guarded->isVisible() && !guarded->isActiveWindow())
            activate(guarded);
    });
}
