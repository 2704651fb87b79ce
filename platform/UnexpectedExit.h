#pragma once

#include <functional>

// A last chance to save when the process is ended from inside a library rather than through
// the program's own shutdown: Qt calls exit(1) when the connection to the X server breaks, and
// no window gets a close event then. The program's own shutdown ends with _Exit and never
// comes here.
//
// No double (the rule is in Platform.h): main() arms it, and tests/e2e/test_faults.py takes
// the X server away to see the settings reach the file.
class UnexpectedExit
{
public:
    explicit UnexpectedExit(std::function<void()> lastWords);
    ~UnexpectedExit(); // disarms: what the words refer to is gone

    UnexpectedExit(const UnexpectedExit &) = delete;
    UnexpectedExit &operator=(const UnexpectedExit &) = delete;
};
