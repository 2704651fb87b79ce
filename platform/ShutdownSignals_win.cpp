#include "platform/ShutdownSignals.h"

#include <QMetaObject>
#include <QPointer>

#include <windows.h>

namespace {
QPointer<ShutdownSignals> instance;

BOOL WINAPI onConsoleEvent(DWORD)
{
    // Runs on a thread of its own: hand the request to the user-interface thread.
    if (instance)
        QMetaObject::invokeMethod(instance.data(), &ShutdownSignals::requested, Qt::QueuedConnection);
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
