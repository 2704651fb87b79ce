/*
 * Runs CommandLine::parse on lists of arguments and checks the action, exit status and message of
 * the value it returns. Two tables share verifyParse(), one with stray arguments refused and one
 * with them ignored, so the same input can give Refuse in the first and Run in the second. The
 * remaining tests read the message itself, for a refusal and for the help and version texts.
 */
#include "app/CommandLine.h"

#include <QtTest>

class tst_CommandLine : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void parse_data();
    void parse();
    void strayArgumentsIgnored_data();
    void strayArgumentsIgnored();
    void refusalNamesTheCulprit_data();
    void refusalNamesTheCulprit();
    void helpAndVersionTexts();
};

using Action = CommandLine::Action;
// Test data is stored by meta-type, so the enum must be known to that system before it can be a
// column that addColumn and QFETCH handle.
Q_DECLARE_METATYPE(CommandLine::Action)

void tst_CommandLine::parse_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<Action>("action");

    QTest::newRow("no options runs the gadget") << QStringList{} << Action::Run;
    QTest::newRow("-h") << QStringList{"-h"} << Action::ShowHelp;
    QTest::newRow("--help") << QStringList{"--help"} << Action::ShowHelp;
    QTest::newRow("-v") << QStringList{"-v"} << Action::ShowVersion;
    QTest::newRow("--version") << QStringList{"--version"} << Action::ShowVersion;
    // Help is chosen although --version comes first, so the choice does not follow the order of
    // the arguments.
    QTest::newRow("help wins over version") << QStringList{"--version", "--help"} << Action::ShowHelp;
    QTest::newRow("help beside a toolkit option") << QStringList{"-platform", "xcb", "--help"}
                                                  << Action::ShowHelp;
    QTest::newRow("toolkit -platform with its value") << QStringList{"-platform", "offscreen"} << Action::Run;
    QTest::newRow("toolkit --platform, two dashes") << QStringList{"--platform", "offscreen"} << Action::Run;
    QTest::newRow("toolkit -display") << QStringList{"-display", ":1"} << Action::Run;
    QTest::newRow("toolkit -style=NAME") << QStringList{"-style=fusion"} << Action::Run;
    QTest::newRow("toolkit -reverse takes no value") << QStringList{"-reverse"} << Action::Run;
    QTest::newRow("toolkit -session from a session manager") << QStringList{"-session", "10abc"} << Action::Run;
    QTest::newRow("unknown long option") << QStringList{"--frobnicate"} << Action::Refuse;
    QTest::newRow("unknown short option") << QStringList{"-x"} << Action::Refuse;
    // -hv is taken as one unknown option, so it is refused although -h and -v are each valid
    // alone.
    QTest::newRow("letters are not bundled") << QStringList{"-hv"} << Action::Refuse;
    QTest::newRow("a value where none is taken") << QStringList{"--help=yes"} << Action::Refuse;
    QTest::newRow("toolkit option without its value") << QStringList{"-platform"} << Action::Refuse;
    QTest::newRow("a file name") << QStringList{"notes.txt"} << Action::Refuse;
    // What follows -- is positional, so this --help is a stray argument and not a request for
    // help.
    QTest::newRow("anything after --") << QStringList{"--", "--help"} << Action::Refuse;
    // In the strict mode a stray option outweighs a valid request beside it. With strays ignored,
    // such a pair shows the help instead.
    QTest::newRow("unknown option beside --help") << QStringList{"--help", "--frobnicate"} << Action::Refuse;
}

// The row's arguments give the row's action, its exit status and a message for all but a run.
static void verifyParse(Console::StrayArguments strays)
{
    // QFETCH reads the current row of whichever test is running, so this helper serves both tables
    // as long as each has these two columns. A failed comparison returns from the helper only, so
    // the callers have nothing after the call.
    QFETCH(QStringList, arguments);
    QFETCH(Action, action);

    // The program's name goes first, as in a real argument list. The rows hold only what follows
    // it.
    const CommandLine commandLine = CommandLine::parse(QStringList{"virelta"} + arguments, strays);
    QCOMPARE(commandLine.action(), action);
    QCOMPARE(commandLine.exitStatus(), action == Action::Refuse ? 2 : 0);
    QCOMPARE(commandLine.message().isEmpty(), action == Action::Run);
}

void tst_CommandLine::parse()
{
    verifyParse(Console::StrayArguments::Refuse);
}

// As on Windows, where a shortcut's arguments or a file dropped on the program start it all the
// same, and --help and --version still answer.
void tst_CommandLine::strayArgumentsIgnored_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<Action>("action");

    QTest::newRow("a file dropped on the program") << QStringList{"C:\\Users\\me\\notes.txt"} << Action::Run;
    QTest::newRow("unknown option") << QStringList{"--frobnicate"} << Action::Run;
    QTest::newRow("a switch of the Windows kind") << QStringList{"/minimized"} << Action::Run;
    // The same arguments are refused in the strict table. Here the incomplete option is dropped
    // and the program starts.
    QTest::newRow("toolkit option without its value") << QStringList{"-platform"} << Action::Run;
    QTest::newRow("anything after --") << QStringList{"--", "--help"} << Action::Run;
    // The unknown option must not end the parse, or the --help after it would be missed.
    QTest::newRow("help beside an unknown option") << QStringList{"--frobnicate", "--help"} << Action::ShowHelp;
    QTest::newRow("version beside a file") << QStringList{"notes.txt", "-v"} << Action::ShowVersion;
    QTest::newRow("toolkit option kept") << QStringList{"-platform", "offscreen", "extra"} << Action::Run;
}

void tst_CommandLine::strayArgumentsIgnored()
{
    verifyParse(Console::StrayArguments::Ignore);
}

void tst_CommandLine::refusalNamesTheCulprit_data()
{
    QTest::addColumn<QString>("argument");
    QTest::addColumn<QString>("named");

    // An option is quoted without its dashes, a positional argument as it was typed.
    QTest::newRow("option") << "--frobnicate" << "'frobnicate'";
    QTest::newRow("positional") << "notes.txt" << "'notes.txt'";
}

void tst_CommandLine::refusalNamesTheCulprit()
{
    QFETCH(QString, argument);
    QFETCH(QString, named);

    const QString message = CommandLine::parse({"virelta", argument}, Console::StrayArguments::Refuse).message();
    // The program's name leads the message, as is usual for errors on a terminal shared with other
    // programs.
    QVERIFY2(message.startsWith("virelta: "), qPrintable(message));
    QVERIFY2(message.contains(named), qPrintable(message));
    QVERIFY2(message.contains("--help"), qPrintable(message));
    // Short: the error and where to look, not the whole help.
    QCOMPARE(message.count('\n'), 2);
}

void tst_CommandLine::helpAndVersionTexts()
{
    const QString help = CommandLine::parse({"virelta", "--help"}).message();
    QVERIFY2(help.startsWith("Usage: virelta [options]\n"), qPrintable(help));
    for (const char *option : {"-h, --help", "-v, --version", "-platform"})
        QVERIFY2(help.contains(option), option);
    // The toolkit's options are passed on, not offered.
    QVERIFY(!help.contains("-widgetcount"));

    // The version is checked by shape, three numbers parted by dots, so raising it does not break
    // the test.
    const QString version = CommandLine::parse({"virelta", "--version"}).message();
    QVERIFY2(QRegularExpression("^virelta \\d+\\.\\d+\\.\\d+\\n$").match(version).hasMatch(),
             qPrintable(version));
}

QTEST_GUILESS_MAIN(tst_CommandLine)
#include "tst_commandline.moc"
