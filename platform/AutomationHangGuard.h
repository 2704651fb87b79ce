#pragma once

#include <memory>

// Keeps a screen reader from freezing the program where the system's UI Automation core
// deadlocks on the user-interface thread. Wine 8.0's core does so on every walk into a Qt
// window's children: the user-interface thread waits in a SendMessage on the core's own thread,
// which waits on a COM call into the user-interface thread's apartment, and COM posts that call
// as a message the waiting thread never takes. Once a screen reader has asked for a window, a
// watch has the user-interface thread carry out the COM calls waiting for it, ten times a
// second and far more often while a walk goes on, through a message sent to it (sent messages
// do reach a thread waiting in a SendMessage); both waits then end as they would have. Does
// nothing where no such core runs (Windows' own, Linux).
class AutomationHangGuard
{
public:
    AutomationHangGuard();
    ~AutomationHangGuard();
    AutomationHangGuard(const AutomationHangGuard &) = delete;
    AutomationHangGuard &operator=(const AutomationHangGuard &) = delete;

private:
    struct Watch;
    std::unique_ptr<Watch> m_watch;
};
