#pragma once

#include <QString>

// The few words the program has for the person who started it (--help, --version, a command
// line it refuses), and what its command line may hold, as each system has it: a Linux
// command-line tool writes to its terminal and refuses what it does not know; a Windows
// program has no console of its own and takes no arguments at all.
//
// No double (the rule is in Platform.h): tests/e2e/test_install.py runs the command line;
// CommandLine::parse takes the stray-argument choice as a parameter for the unit tests.
namespace Console {

enum class StrayArguments {
    Refuse, // a usage error, as in most command-line tools
    Ignore, // a shortcut's arguments or a file dropped on the program must not stop it
};
StrayArguments strayArguments();

// The closing lines of --help: what happens to the toolkit's options and where the rest of
// the program is described.
QString helpClosing();

// Shows `text` where the person who started the program sees it: its standard output (or
// error), on Windows the console of the program that started it, and where there is neither,
// a message box with `caption`.
void show(const QString &text, bool isError, const QString &caption);

} // namespace Console
