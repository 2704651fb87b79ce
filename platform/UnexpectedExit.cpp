#include "platform/UnexpectedExit.h"

#include <cstdlib>

namespace {

std::function<void()> &armed()
{
    static std::function<void()> words;
    return words;
}

bool registered = false;

void sayLastWords()
{
    if (std::function<void()> words = std::move(armed()))
        words();
}

} // namespace

UnexpectedExit::UnexpectedExit(std::function<void()> lastWords)
{
    armed() = std::move(lastWords);
    // Registered after the settings store was first used, so this runs before the library's
    // own exit-time clean-up of it.
    if (!registered)
        registered = std::atexit(sayLastWords) == 0;
}

UnexpectedExit::~UnexpectedExit()
{
    armed() = nullptr;
}
