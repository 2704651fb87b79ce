#pragma once

#include <memory>

class QCloseEvent;
class QWidget;

// Tells a close that the user asked of the window system (Alt+F4, a window list's close)
// from one that another program or the system sent (taskkill, the end of the session): the
// first is confirmed like the exit command, the second must close at once.
class CloseRequests
{
public:
    CloseRequests();
    ~CloseRequests();
    CloseRequests(const CloseRequests &) = delete;
    CloseRequests &operator=(const CloseRequests &) = delete;

    // Whether `event`, which reached `window`, is a close its user asked for. Asked once a
    // close: the answer is used up.
    bool askedByUser(const QWidget &window, const QCloseEvent &event);

private:
    class Watcher;
    std::unique_ptr<Watcher> m_watcher;
};
