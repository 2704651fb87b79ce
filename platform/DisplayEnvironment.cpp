#include "platform/DisplayEnvironment.h"

#include <QByteArray>
#include <QtGlobal>

namespace DisplayEnvironment {

void prepare()
{
#if defined(Q_OS_LINUX) || defined(Q_OS_FREEBSD)
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", QByteArray("xcb"));
#endif
}

} // namespace DisplayEnvironment
