#pragma once

#include <QByteArray>
#include <QtGlobal>

#include <xcb/xcb.h>

// The program's own connection to the X server, for the few window-manager requests Qt does
// not make itself. Only for the files of platform/ that run on X11.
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

// An event's type, without the bit that says another client sent it.
inline quint8 eventType(const xcb_generic_event_t *event)
{
    return event->response_type & 0x7f;
}

// Whether the X server is XWayland, whose window managers hand the keyboard to the Wayland
// surface whatever the window's hints say.
bool isXWayland();

} // namespace X11Connection
