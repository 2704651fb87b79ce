#include "platform/InputHintUntilMapped.h"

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

// The reply's event type with the "sent by a client" bit cleared.
constexpr quint8 eventTypeMask = 0x7f;

} // namespace

InputHintUntilMapped::InputHintUntilMapped(xcb_connection_t *c, xcb_window_t window)
    : m_connection(c)
    , m_window(window)
{
}

void InputHintUntilMapped::hold(xcb_connection_t *c, xcb_window_t window)
{
    auto *filter = new InputHintUntilMapped(c, window);
    filter->setInput(false);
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

bool InputHintUntilMapped::nativeEventFilter(const QByteArray &eventType, void *message, qintptr *)
{
    if (eventType != "xcb_generic_event_t")
        return false;
    const auto *event = static_cast<const xcb_generic_event_t *>(message);
    const quint8 type = event->response_type & eventTypeMask;
    bool done = false;
    if (type == XCB_MAP_NOTIFY) {
        // The window manager has the same map event queued before the change that follows, so
        // it makes its focus choice with the field still False.
        done = reinterpret_cast<const xcb_map_notify_event_t *>(event)->window == m_window;
        if (done)
            setInput(true);
    } else if (type == XCB_DESTROY_NOTIFY) {
        done = reinterpret_cast<const xcb_destroy_notify_event_t *>(event)->window == m_window;
    }
    if (done) {
        QCoreApplication::instance()->removeNativeEventFilter(this);
        delete this;
    }
    return false;
}
