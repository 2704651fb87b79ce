/*
 * Turns SIGTERM, SIGINT and SIGHUP into the requested() signal. The constructor sets up the pipe
 * and its notifier before it installs the handlers, so a caught signal has somewhere to go; the
 * destructor restores the default actions.
 */
#include "platform/ShutdownSignals.h"

#include <QSocketNotifier>

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>

// Self-pipe: the handler only writes a byte, which is async-signal-safe; the notifier reads it
// in the event loop, where Qt may be called.
namespace {

int pipeFds[2] = {-1, -1};

void onSignal(int)
{
    const int saved = errno;
    const char byte = 1;
    [[maybe_unused]] const ssize_t n = ::write(pipeFds[1], &byte, 1);
    // write() may change errno, which the interrupted code could be about to read.
    errno = saved;
}

constexpr int handled[] = {SIGTERM, SIGINT, SIGHUP};

} // namespace

ShutdownSignals::ShutdownSignals(QObject *parent)
    : QObject(parent)
{
    if (::pipe(pipeFds) != 0)
        return;
    // Non-blocking, so a full pipe can't hang the handler.
    for (int fd : pipeFds) {
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
        ::fcntl(fd, F_SETFD, FD_CLOEXEC);
    }
    auto *notifier = new QSocketNotifier(pipeFds[0], QSocketNotifier::Read, this);
    connect(notifier, &QSocketNotifier::activated, this, [this] {
        char buffer[16];
        // Empties the pipe, so several signals caught before this runs give one requested().
        while (::read(pipeFds[0], buffer, sizeof buffer) > 0) {
        }
        Q_EMIT requested();
    });

    struct sigaction action = {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int sig : handled)
        ::sigaction(sig, &action, nullptr);
}

ShutdownSignals::~ShutdownSignals()
{
    struct sigaction action = {};
    action.sa_handler = SIG_DFL;
    for (int sig : handled)
        ::sigaction(sig, &action, nullptr);
}
