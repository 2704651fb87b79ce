#include "platform/CloseRequests.h"

#include <QCloseEvent>

// On X11 a close reaches a window from outside only as the window manager's WM_DELETE_WINDOW,
// which it sends at the user's request; other programs end this one with a signal.
class CloseRequests::Watcher
{
};

CloseRequests::CloseRequests() = default;
CloseRequests::~CloseRequests() = default;

bool CloseRequests::askedByUser(const QWidget &, const QCloseEvent &event)
{
    return event.spontaneous();
}
