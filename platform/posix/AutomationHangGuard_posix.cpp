#include "platform/AutomationHangGuard.h"

// Screen readers reach the program over AT-SPI, which Qt answers from the user-interface
// thread's event loop without waiting on another thread: there is nothing to guard.
struct AutomationHangGuard::Watch
{
};

AutomationHangGuard::AutomationHangGuard() = default;

AutomationHangGuard::~AutomationHangGuard() = default;
