/*
 * Refuses stray arguments, supplies the help's closing text and prints messages to stdout or
 * stderr.
 */
#include "platform/Console.h"

#include <cstdio>

Console::StrayArguments Console::strayArguments()
{
    return StrayArguments::Refuse;
}

QString Console::helpClosing()
{
    return QStringLiteral(
        "Qt's own options, such as -platform NAME and -display DISPLAY, are passed on to Qt.\n"
        "The mouse actions, the settings file and the environment are described in virelta(1).\n");
}

void Console::show(const QString &text, bool isError, const QString &)
{
    std::FILE *stream = isError ? stderr : stdout;
    std::fputs(text.toLocal8Bit().constData(), stream);
    // Flushed at once, so buffered text is not lost if the process then ends abnormally.
    std::fflush(stream);
}
