#pragma once

#include <QAbstractNativeEventFilter>
#include <QPointer>

#include <xcb/xcb.h>

class QWindow;

// Gives a modal box of ours (the exit question, the about box) the keyboard as soon as it is
// on the screen, where the server still has it on another window of ours. The box opens for
// the user's own press or choice, as the viewer does, and lwm, whose focus follows the
// pointer, gives it the keyboard only if it opens under the pointer: the keys meant for it
// went to the gadget it blocks, where nothing takes them. Taken at the box's first Expose, the
// user may type at once, and a window manager that would focus the box does the same a moment
// later. Only for platform/'s X11 files; it lives as long as the program.
class ModalBoxShown final : public QAbstractNativeEventFilter
{
public:
    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *result) override;

    // Installs the one filter, unless its switch is off.
    static void install(xcb_connection_t *c);

private:
    explicit ModalBoxShown(xcb_connection_t *c);

    xcb_connection_t *m_connection;
    QPointer<QWindow> m_handled; // the box on the screen that has had its first Expose
};
