#include "platform/x11/InputHintUntilMapped.h"

#include "platform/x11/X11Connection.h"

#include <QCoreApplication>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>

namespace {

// WM_HINTS: nine 32-bit fields, the first saying which of the others are set; the input field
// is the second.
constexpr int wmHintsFields = 9;
constexpr quint32 inputHintFlag = 1;
constexpr int flagsField = 0;
constexpr int inputField = 1;

} // namespace

InputHintUntilMapped::InputHintUntilMapped(xcb_connection_t *c, xcb_window_t window, Until until,
                                           TakeFocus takeFocus)
    : m_connection(c)
    , m_window(window)
    , m_until(until)
    , m_takeFocus(takeFocus)
{
}

void InputHintUntilMapped::hold(xcb_connection_t *c, xcb_window_t window, Until until, TakeFocus takeFocus)
{
    auto *filter = new InputHintUntilMapped(c, window, until, takeFocus);
    filter->setInput(false);
    if (takeFocus == TakeFocus::withheld)
        filter->setTakeFocus(false);
    QCoreApplication::instance()->installNativeEventFilter(filter);
}

void InputHintUntilMapped::setInput(bool input)
{
    // The toolkit's other hints (the window group among them) are kept as they are.
    std::array<quint32, wmHintsFields> hints{};
    xcb_get_property_reply_t *reply = xcb_get_property_reply(
        m_connection, xcb_get_property(m_connection, 0, m_window, XCB_ATOM_WM_HINTS, XCB_ATOM_WM_HINTS, 0, wmHintsFields),
        nullptr);
    if (reply && reply->format == 32) {
        const int length = std::min(xcb_get_property_value_length(reply), int(sizeof hints));
        std::memcpy(hints.data(), xcb_get_property_value(reply), size_t(length));
    }
    std::free(reply);
    hints[flagsField] |= inputHintFlag;
    hints[inputField] = input ? 1 : 0;
    xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, m_window, XCB_ATOM_WM_HINTS, XCB_ATOM_WM_HINTS, 32,
                        wmHintsFields, hints.data());
    xcb_flush(m_connection);
}

void InputHintUntilMapped::setTakeFocus(bool offered)
{
    X11Connection::editAtomList(m_connection, m_window, X11Connection::atom(m_connection, "WM_PROTOCOLS"),
                                {X11Connection::atom(m_connection, "WM_TAKE_FOCUS")}, offered);
    xcb_flush(m_connection);
}

void InputHintUntilMapped::release(xcb_timestamp_t focusTime)
{
    setInput(true);
    if (m_takeFocus == TakeFocus::withheld)
        setTakeFocus(true);
    if (m_until == Until::FirstFocus) {
        // The compositor chose the window, but found it taking no input and left the X focus
        // to it, as the globally active model has it.
        xcb_set_input_focus(m_connection, XCB_INPUT_FOCUS_PARENT, m_window, focusTime);
        xcb_flush(m_connection);
    }
}

bool InputHintUntilMapped::nativeEventFilter(const QByteArray &eventType, void *message, qintptr *)
{
    if (eventType != "xcb_generic_event_t")
        return false;
    const auto *event = static_cast<const xcb_generic_event_t *>(message);
    const quint8 type = X11Connection::eventType(event);
    bool done = false;
    if (type == XCB_MAP_NOTIFY && m_until == Until::Mapped) {
        // The window manager has the same map event queued before the change that follows, so
        // it makes its focus choice with the field still False.
        done = reinterpret_cast<const xcb_map_notify_event_t *>(event)->window == m_window;
        if (done)
            release(XCB_CURRENT_TIME);
    } else if (type == XCB_CLIENT_MESSAGE && m_until == Until::FirstFocus) {
        const auto *clientMessage = reinterpret_cast<const xcb_client_message_event_t *>(event);
        done = clientMessage->window == m_window
            && clientMessage->type == X11Connection::atom(m_connection, "WM_PROTOCOLS")
            && clientMessage->data.data32[0] == X11Connection::atom(m_connection, "WM_TAKE_FOCUS");
        if (done)
            release(clientMessage->data.data32[1]);
    } else if (type == XCB_BUTTON_PRESS && m_until == Until::FirstFocus) {
        const auto *press = reinterpret_cast<const xcb_button_press_event_t *>(event);
        done = press->event == m_window;
        if (done)
            release(press->time);
    } else if (type == XCB_DESTROY_NOTIFY) {
        done = reinterpret_cast<const xcb_destroy_notify_event_t *>(event)->window == m_window;
    }
    if (done) {
        QCoreApplication::instance()->removeNativeEventFilter(this);
        delete this;
    }
    return false;
}
