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

#if defined(Q_OS_LINUX) || defined(Q_OS_FREEBSD)
namespace {

// The value of the toolkit's option `name` ("-name value", also with two dashes), or nothing.
QByteArray optionValue(int argc, char *argv[], const QByteArray &name)
{
    QByteArray value;
    for (int i = 1; i + 1 < argc; ++i) {
        const QByteArray arg(argv[i]);
        if (arg == "-" + name || arg == "--" + name)
            value = argv[i + 1];
    }
    return value;
}

} // namespace
#endif

bool reachable(int argc, char *argv[])
{
#if defined(Q_OS_LINUX) || defined(Q_OS_FREEBSD)
    // Only the X11 back end is tried here; another one the user chose reports for itself.
    QByteArray platform = optionValue(argc, argv, "platform");
    if (platform.isEmpty())
        platform = qgetenv("QT_QPA_PLATFORM");
    if (!platform.isEmpty() && !platform.startsWith("xcb"))
        return true;
    QByteArray display = optionValue(argc, argv, "display");
    if (display.isEmpty())
        display = qgetenv("DISPLAY");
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
    Q_UNUSED(argc);
    Q_UNUSED(argv);
    return true;
#endif
}

} // namespace DisplayEnvironment
