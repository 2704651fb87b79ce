/*
 * Asks the X server about windows, focus and the window manager over Qt's own connection, and
 * sends it the few changes the program makes itself. A query waits for its reply on the spot, so
 * it costs a round trip, and the reply is released with std::free, which accepts the null of a
 * failed request. Atoms, the window manager's name and the desktop answer live in function statics
 * shared by later calls. Callers test get() for null first, since the other functions use the
 * connection unchecked.
 */
#include "platform/x11/X11Connection.h"

#include <QGuiApplication>
#include <QHash>

#include <algorithm>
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
    // The 0 is only_if_exists: the server creates a name it does not know, so a result of 0 means
    // the request failed.
    xcb_intern_atom_reply_t *reply =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, quint16(key.size()), name), nullptr);
    const xcb_atom_t atom = reply ? reply->atom : 0;
    std::free(reply);
    // A failure is not kept, so the next call for this name asks again.
    if (atom)
        known.insert(key, atom);
    return atom;
}

namespace {

// The length of 256 counts 32-bit units, so at most 1024 bytes of the value come back. The caller
// frees the reply, which is null when the request failed, for example because the window is gone.
xcb_get_property_reply_t *property(xcb_connection_t *c, xcb_window_t window, xcb_atom_t name, xcb_atom_t type)
{
    return xcb_get_property_reply(c, xcb_get_property(c, 0, window, name, type, 0, 256), nullptr);
}

} // namespace

QByteArray windowManagerName(xcb_connection_t *c)
{
    // One connection a process, and a window manager that is replaced changes the rest of its
    // answers too: the first answer is kept.
    static QByteArray known;
    static bool asked = false;
    if (asked)
        return known;
    // Set before the requests, so an empty answer is kept as well and not asked for again.
    asked = true;
    xcb_get_property_reply_t *check = property(c, root(c), atom(c, "_NET_SUPPORTING_WM_CHECK"), XCB_ATOM_WINDOW);
    xcb_window_t wm = 0;
    if (check && check->format == 32 && xcb_get_property_value_length(check) >= 4)
        wm = *static_cast<const xcb_window_t *>(xcb_get_property_value(check));
    std::free(check);
    if (!wm)
        return known;
    xcb_get_property_reply_t *name = property(c, wm, atom(c, "_NET_WM_NAME"), atom(c, "UTF8_STRING"));
    // The value carries no terminating zero, so its length has to be passed.
    if (name && name->format == 8)
        known = QByteArray(static_cast<const char *>(xcb_get_property_value(name)), xcb_get_property_value_length(name));
    std::free(name);
    return known;
}

DesktopWorkarounds::Desktop desktop(xcb_connection_t *c)
{
    // The lambda runs on the first call only; the connection given to later calls is not looked
    // at.
    static const DesktopWorkarounds::Desktop known = [c] {
        DesktopWorkarounds::Desktop d;
        d.windowManagerName = windowManagerName(c);
        xcb_get_property_reply_t *board = property(c, root(c), atom(c, "_WINDOWMAKER_NOTICEBOARD"), XCB_ATOM_WINDOW);
        // An absent property still gives a reply, with type 0 and no bytes, so a non-null reply
        // alone proves nothing.
        d.windowMakerNoticeboard = board && board->type == XCB_ATOM_WINDOW && xcb_get_property_value_length(board) >= 4;
        std::free(board);
        return d;
    }();
    return known;
}

std::vector<xcb_atom_t> atomList(xcb_connection_t *c, xcb_window_t window, xcb_atom_t property)
{
    // Far more than any list of states, protocols or supported hints holds.
    constexpr quint32 maxAtoms = 4096;
    std::vector<xcb_atom_t> atoms;
    xcb_get_property_reply_t *reply =
        xcb_get_property_reply(c, xcb_get_property(c, 0, window, property, XCB_ATOM_ATOM, 0, maxAtoms), nullptr);
    if (reply && reply->format == 32 && reply->type == XCB_ATOM_ATOM) {
        const auto *data = static_cast<const xcb_atom_t *>(xcb_get_property_value(reply));
        // The length is in bytes and an atom takes four: 12 bytes give 3 atoms. They are copied
        // because the data lies inside the reply freed next.
        atoms.assign(data, data + xcb_get_property_value_length(reply) / 4);
    }
    std::free(reply);
    return atoms;
}

void editAtomList(xcb_connection_t *c, xcb_window_t window, xcb_atom_t property,
                  const std::vector<xcb_atom_t> &atoms, bool add)
{
    // Reading and replacing are separate requests, so a change another client made between them
    // would be overwritten. An empty result leaves the property set with no atoms rather than
    // deleting it.
    const std::vector<xcb_atom_t> current = editedAtomList(atomList(c, window, property), atoms, add);
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, property, XCB_ATOM_ATOM, 32, quint32(current.size()),
                        current.data());
}

std::vector<xcb_atom_t> editedAtomList(std::vector<xcb_atom_t> list, const std::vector<xcb_atom_t> &atoms,
                                       bool add)
{
    for (const xcb_atom_t atom : atoms) {
        // Taking out before appending also covers repeats in `atoms`: adding {5, 5} to {5, 7}
        // gives {7, 5}, as the second pass removes the 5 the first one appended.
        list.erase(std::remove(list.begin(), list.end(), atom), list.end());
        if (add)
            list.push_back(atom);
    }
    return list;
}

xcb_void_cookie_t sendToWindowManager(xcb_connection_t *c, xcb_window_t window, xcb_atom_t type,
                                      const std::array<quint32, 5> &data)
{
    // Zeroed first, because the whole 32-byte event is sent, including the fields not set here.
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = window;
    event.type = type;
    std::copy(data.begin(), data.end(), event.data.data32);
    return xcb_send_event(c, 0, root(c), XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                          reinterpret_cast<const char *>(&event));
}

void selectEvents(xcb_connection_t *c, xcb_window_t window, quint32 mask, bool select)
{
    xcb_get_window_attributes_reply_t *attributes =
        xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, window), nullptr);
    if (!attributes)
        return; // gone
    // This is the mask of this connection alone; what other clients selected on the window is not
    // in it.
    const quint32 current = attributes->your_event_mask;
    std::free(attributes);
    // With 0x5 selected, taking out 0x4 leaves 0x1, while adding 0x4 leaves 0x5 and sends nothing.
    const quint32 wanted = select ? current | mask : current & ~mask;
    if (wanted != current)
        xcb_change_window_attributes(c, window, XCB_CW_EVENT_MASK, &wanted);
}

xcb_window_t activeWindow(xcb_connection_t *c)
{
    xcb_get_property_reply_t *reply = xcb_get_property_reply(
        c, xcb_get_property(c, 0, root(c), atom(c, "_NET_ACTIVE_WINDOW"), XCB_ATOM_WINDOW, 0, 1), nullptr);
    xcb_window_t active = XCB_NONE;
    if (reply && reply->type == XCB_ATOM_WINDOW && reply->format == 32 && xcb_get_property_value_length(reply) >= 4)
        active = *static_cast<const xcb_window_t *>(xcb_get_property_value(reply));
    std::free(reply);
    return active;
}

xcb_window_t inputFocus(xcb_connection_t *c)
{
    xcb_get_input_focus_reply_t *reply = xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr);
    // A failed request reads as XCB_NONE, so nobodyHasKeyboard() then answers true.
    const xcb_window_t focus = reply ? reply->focus : xcb_window_t(XCB_NONE);
    std::free(reply);
    return focus;
}

bool nobodyHasKeyboard(xcb_connection_t *c)
{
    const xcb_window_t focus = inputFocus(c);
    return focus == XCB_NONE || focus == XCB_INPUT_FOCUS_POINTER_ROOT || focus == root(c);
}

} // namespace X11Connection
