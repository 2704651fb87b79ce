#include "platform/DisplayEnvironment.h"

#include <QByteArray>
#include <QtGlobal>

#include <cstdio>

#if defined(Q_OS_LINUX) || defined(Q_OS_FREEBSD)
#include <xcb/xcb.h>
#endif

namespace DisplayEnvironment {

void prepare()
{
#if defined(Q_OS_LINUX) || defined(Q_OS_FREEBSD)
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", QByteArray("xcb"));
    // Qt's X11 back end uploads every repaint through shared memory and then waits for the
    // server's completion event, which wakes two threads a repaint. For a window of 186 x 52
    // pixels a plain upload costs less than those wakeups.
    if (!qEnvironmentVariableIsSet("QT_XCB_NO_MITSHM"))
        qputenv("QT_XCB_NO_MITSHM", QByteArray("1"));
#endif
}

bool reachable()
{
#if defined(Q_OS_LINUX) || defined(Q_OS_FREEBSD)
    // Only the X11 back end is tried here; another one the user chose reports for itself.
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    if (!platform.isEmpty() && !platform.startsWith("xcb"))
        return true;
    const QByteArray display = qgetenv("DISPLAY");
    xcb_connection_t *c = xcb_connect(display.isEmpty() ? nullptr : display.constData(), nullptr);
    const bool connected = xcb_connection_has_error(c) == 0;
    xcb_disconnect(c);
    if (!connected) {
        if (display.isEmpty())
            std::fprintf(stderr, "virelta: cannot open the display: DISPLAY is not set\n");
        else
            std::fprintf(stderr, "virelta: cannot open the display %s\n", display.constData());
    }
    return connected;
#else
    return true;
#endif
}

} // namespace DisplayEnvironment
