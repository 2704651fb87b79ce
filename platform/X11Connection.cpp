/*
 * Borrows Qt's own X connection and looks up the root window and atoms on it; callers check get()
 * for nullptr before passing the connection on.
 */
#include "platform/X11Connection.h"

#include <QByteArray>
#include <QGuiApplication>
#include <QHash>

#include <cstdlib>

namespace X11Connection {

xcb_connection_t *get()
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return nullptr;
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

xcb_window_t root(xcb_connection_t *c)
{
    const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    return screen ? screen->root : 0;
}

xcb_atom_t atom(xcb_connection_t *c, const char *name)
{
    // One connection a process, so the names can be kept without it.
    static QHash<QByteArray, xcb_atom_t> known;
    const QByteArray key(name);
    const auto it = known.constFind(key);
    if (it != known.constEnd())
        return *it;
    // The 0 lets the server create an atom that does not exist yet, so no atom here means the
    // request itself failed.
    xcb_intern_atom_reply_t *reply =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, quint16(key.size()), name), nullptr);
    const xcb_atom_t atom = reply ? reply->atom : 0;
    std::free(reply);
    // A failed lookup is not kept, so the next call asks the server again.
    if (atom)
        known.insert(key, atom);
    return atom;
}

} // namespace X11Connection
