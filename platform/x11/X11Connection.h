#pragma once

#include "platform/DesktopWorkarounds.h"

#include <QByteArray>
#include <QtGlobal>

#include <xcb/xcb.h>

#include <array>
#include <vector>

// The program's own connection to the X server, for the few window-manager requests Qt does
// not make itself. Only for the files of platform/ that run on X11.
//
// No double (the rule is in Platform.h): only platform/ uses it, and nullptr off X11 makes
// each of its callers do nothing or fall back to Qt.
namespace X11Connection {

// Qt's connection, or nullptr when the program does not run on X11.
xcb_connection_t *get();

// The root window of the default screen.
xcb_window_t root(xcb_connection_t *c);

// An atom by name, asked of the server once per name and kept.
xcb_atom_t atom(xcb_connection_t *c, const char *name);

// The name the window manager gives on its _NET_SUPPORTING_WM_CHECK window ("Openbox",
// "Weston WM" …), read once and kept; empty when no window manager says.
QByteArray windowManagerName(xcb_connection_t *c);

// The window the window manager names as active (_NET_ACTIVE_WINDOW on the root), or none.
xcb_window_t activeWindow(xcb_connection_t *c);

// The window the server has the keyboard focus on, or XCB_NONE or XCB_INPUT_FOCUS_POINTER_ROOT.
xcb_window_t inputFocus(xcb_connection_t *c);

// Whether no client has the keyboard: the focus is on none, PointerRoot or the root window.
bool nobodyHasKeyboard(xcb_connection_t *c);

// What the desktop workarounds' table selects by here: the window manager's name and Window
// Maker's noticeboard on the root window. Read once and kept.
DesktopWorkarounds::Desktop desktop(xcb_connection_t *c);

// A window's property that lists atoms (_NET_WM_STATE, WM_PROTOCOLS, _NET_SUPPORTED …); empty
// where it is not set or is not such a list.
std::vector<xcb_atom_t> atomList(xcb_connection_t *c, xcb_window_t window, xcb_atom_t property);

// Takes these atoms out of such a property and, with add, puts them back at its end; the
// others stay as they are. Only for a property the program itself owns (its own window's
// before the window manager takes it over).
void editAtomList(xcb_connection_t *c, xcb_window_t window, xcb_atom_t property,
                  const std::vector<xcb_atom_t> &atoms, bool add);

// The list that edit leaves: every copy of these atoms taken out of `list` and, with add, each
// put back once at its end, in the order given; the others keep their order.
std::vector<xcb_atom_t> editedAtomList(std::vector<xcb_atom_t> list, const std::vector<xcb_atom_t> &atoms,
                                       bool add);

// A client message about `window` to the window manager, the way window managers take requests
// of this kind (_NET_WM_STATE, _NET_ACTIVE_WINDOW, _NET_WM_MOVERESIZE): sent to the root window
// with the masks the window manager selects there. Not flushed; the request's cookie tells which
// events the server sent after it.
xcb_void_cookie_t sendToWindowManager(xcb_connection_t *c, xcb_window_t window, xcb_atom_t type,
                                      const std::array<quint32, 5> &data);

// Adds these events to, or takes them out of, what this connection selects on the window,
// keeping what Qt selected there itself (a client has one event mask per window, and setting
// it replaces the whole). Not flushed.
void selectEvents(xcb_connection_t *c, xcb_window_t window, quint32 mask, bool select);

// An event's type, without the bit that says another client sent it.
inline quint8 eventType(const xcb_generic_event_t *event)
{
    return event->response_type & 0x7f;
}

} // namespace X11Connection
