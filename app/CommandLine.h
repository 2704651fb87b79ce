#pragma once

#include "platform/Console.h"

#include <QString>
#include <QStringList>

// The few things the command line can ask for. It is read before the toolkit starts, so that
// --help and --version answer without a display and without reading or writing the settings;
// the toolkit's own options (-platform, -display, -style, ...) are accepted and left in place
// for QApplication to take.
class CommandLine
{
public:
    enum class Action { Run, ShowHelp, ShowVersion, Refuse };

    // Exit status of a command line that cannot be understood, as in most command-line tools.
    static constexpr int usageErrorStatus = 2;

    static QStringList argumentsOf(int argc, const char *const argv[]);
    // `arguments` starts with the program's name, as argv does. Arguments it does not know
    // are refused or ignored as the system has it (Console::strayArguments()).
    static CommandLine parse(const QStringList &arguments,
                             Console::StrayArguments strays = Console::strayArguments());

    Action action() const { return m_action; }
    // The help or version text, or the short error of a refused command line.
    QString message() const { return m_message; }
    int exitStatus() const;

    // Shows the message where the person who started the program sees it (Console::show)
    // and returns the exit status.
    int report() const;

private:
    CommandLine(Action action, const QString &message) : m_action(action), m_message(message) {}

    Action m_action;
    QString m_message;
};
