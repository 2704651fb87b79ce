#include "platform/DisplayEnvironment.h"

#include <QByteArray>
#include <QtGlobal>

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

} // namespace DisplayEnvironment
