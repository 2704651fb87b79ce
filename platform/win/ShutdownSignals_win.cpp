#include "platform/ShutdownSignals.h"

#include <QMetaObject>
#include <QPointer>

#include <windows.h>

namespace {
QPointer<ShutdownSignals> instance;
// How long a close of the console waits for the shutdown; the system ends the process when
// the handler returns, and gives it 5 s at most.
constexpr DWORD shutdownWaitMs = 4500;

BOOL WINAPI onConsoleEvent(DWORD event)
{
    // Runs on a thread of its own: hand the request to the user-interface thread.
    if (instance)
        QMetaObject::invokeMethod(instance.data(), &ShutdownSignals::requested, Qt::QueuedConnection);
    // Returning from these would end the process at once; the shutdown ends it instead.
    if (event == CTRL_CLOSE_EVENT || event == CTRL_LOGOFF_EVENT || event == CTRL_SHUTDOWN_EVENT)
        Sleep(shutdownWaitMs);
    return TRUE;
}
} // namespace

ShutdownSignals::ShutdownSignals(QObject *parent)
    : QObject(parent)
{
    instance = this;
    SetConsoleCtrlHandler(onConsoleEvent, TRUE);
}

ShutdownSignals::~ShutdownSignals()
{
    SetConsoleCtrlHandler(onConsoleEvent, FALSE);
}
