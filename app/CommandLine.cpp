/*
 * Turns argv into one decision, an action with the text that belongs to it, and carries out those
 * that only print. argumentsOf decodes the words, parse chooses the action without showing
 * anything, and report shows the text and gives the exit status. The caller goes on to start the
 * program only when the action is Run, whose message is empty.
 */
#include "app/CommandLine.h"

#include "app/AppTitle.h"

#include <QCommandLineOption>
#include <QCommandLineParser>

namespace {

// The usage text and the hint in refusal spell the name out themselves, so a new name has to be
// changed there too.
const QString programName = QStringLiteral("virelta");

struct ToolkitOption
{
    const char *name;
    // Tells the parser to take the next word as the option's value. Without it the "xcb" of
    // "-platform xcb" would count as a positional argument and could be refused.
    bool takesValue;
};

// The options QGuiApplication, QApplication and the X11 platform take out of argv themselves.
// They are known here only so that they are not refused.
constexpr ToolkitOption toolkitOptions[] = {
    {"platform", true}, {"platformpluginpath", true}, {"platformtheme", true}, {"plugin", true},
    {"qwindowgeometry", true}, {"geometry", true}, {"qwindowicon", true}, {"icon", true},
    {"qwindowtitle", true}, {"title", true}, {"reverse", false}, {"session", true},
    {"display", true}, {"name", true}, {"style", true}, {"stylesheet", true},
    {"widgetcount", false}, {"testability", false}, {"qmljsdebugger", true},
};

QString helpText()
{
    return QStringLiteral(
        "Usage: virelta [options]\n"
        "Shows how long the computer has been running, in a small window that floats\n"
        "above the other windows.\n"
        "\n"
        "Options:\n"
        "  -h, --help     Print this help and exit.\n"
        "  -v, --version  Print the version and exit.\n"
        "\n")
           + Console::helpClosing();
}

QString versionText()
{
    // VIRELTA_VERSION has to be a quoted string, since QStringLiteral accepts only a literal. The
    // about box shows a text of its own, which does not follow this macro.
    return programName + QLatin1Char(' ') + QStringLiteral(VIRELTA_VERSION) + QLatin1Char('\n');
}

// For a stray "foo" the first line reads "virelta: unexpected argument 'foo'." and the second
// points to --help.
QString refusal(const QString &what)
{
    return programName + QStringLiteral(": ") + what + QLatin1Char('\n')
           + QStringLiteral("Try 'virelta --help' for more information.\n");
}

} // namespace

QStringList CommandLine::argumentsOf(int argc, const char *const argv[])
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    return arguments;
}

CommandLine CommandLine::parse(const QStringList &arguments, Console::StrayArguments strays)
{
    QCommandLineParser parser;
    // The toolkit's options are words behind a single dash (-platform), not bundles of letters.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption help(QStringList{QStringLiteral("h"), QStringLiteral("help")});
    const QCommandLineOption version(QStringList{QStringLiteral("v"), QStringLiteral("version")});
    parser.addOption(help);
    parser.addOption(version);
    for (const ToolkitOption &known : toolkitOptions) {
        QCommandLineOption option(QString::fromLatin1(known.name));
        // An option takes a value only once it has a value name; the word itself is not shown, as
        // helpText is written by hand.
        if (known.takesValue)
            option.setValueName(QStringLiteral("value"));
        parser.addOption(option);
    }

    // The parser reads every argument even when it meets one it does not know, so --help and
    // --version are seen beside a stray one.
    const bool understood = parser.parse(arguments);
    // Strays are tested before help and version, so "--help foo" is refused under Refuse but
    // prints the help when strays are ignored. An option left without its value also makes the
    // parse fail, and is treated the same way.
    const bool refuseStrays = strays == Console::StrayArguments::Refuse;
    if (!understood && refuseStrays)
        return CommandLine(Action::Refuse, refusal(parser.errorText()));
    if (!parser.positionalArguments().isEmpty() && refuseStrays)
        return CommandLine(Action::Refuse,
                           refusal(QStringLiteral("unexpected argument '%1'.")
                                       .arg(parser.positionalArguments().constFirst())));
    // Help is asked first, so it wins when both options are given.
    if (parser.isSet(help))
        return CommandLine(Action::ShowHelp, helpText());
    if (parser.isSet(version))
        return CommandLine(Action::ShowVersion, versionText());
    return CommandLine(Action::Run, QString());
}

int CommandLine::exitStatus() const
{
    return m_action == Action::Refuse ? usageErrorStatus : 0;
}

int CommandLine::report() const
{
    // The second argument is true only for a refusal; help and version pass false and exit with 0.
    Console::show(m_message, m_action == Action::Refuse, appTitle());
    return exitStatus();
}
