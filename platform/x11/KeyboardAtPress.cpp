#include "platform/x11/KeyboardAtPress.h"

#include "platform/x11/X11Connection.h"

#include <QEvent>
#include <QWindow>

#include <cstdlib>

KeyboardAtPress::KeyboardAtPress(xcb_connection_t *c, QWindow *window)
    : QObject(window)
    , m_connection(c)
    , m_window(window)
{
    window->installEventFilter(this);
}

bool KeyboardAtPress::nobodyHasTheKeyboard() const
{
    return X11Connection::nobodyHasKeyboard(m_connection);
}

bool KeyboardAtPress::eventFilter(QObject *watched, QEvent *event)
{
    // The toolkit reads the pointer through the input extension where the server has it, so
    // the press is taken as the toolkit delivers it.
    if (watched == m_window && event->type() == QEvent::MouseButtonPress && nobodyHasTheKeyboard()) {
        xcb_set_input_focus(m_connection, XCB_INPUT_FOCUS_PARENT, xcb_window_t(m_window->winId()), XCB_CURRENT_TIME);
        xcb_flush(m_connection);
    }
    return false;
}
