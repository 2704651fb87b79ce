#include "app/CommandLine.h"
#include "app/JapaneseUi.h"
#include "controls/Pictures.h"
#include "platform/AutomationHangGuard.h"
#include "platform/DisplayEnvironment.h"
#include "platform/Platform.h"
#include "platform/ShutdownSignals.h"
#include "platform/UnexpectedExit.h"
#include "uptime/FormZorvik.h"

#include <QApplication>
#include <QIcon>
#include <QSessionManager>

int main(int argc, char *argv[])
{
    const CommandLine commandLine = CommandLine::parse(CommandLine::argumentsOf(argc, argv));
    if (commandLine.action() != CommandLine::Action::Run)
        return commandLine.report();

    DisplayEnvironment::prepare();
    if (!DisplayEnvironment::reachable(argc, argv))
        return 1;
    QApplication app(argc, argv);
    // The uptime window is a tool window, which Qt does not count: closing the help viewer or
    // the about box would otherwise end the program. It ends through its own shutdown only.
    app.setQuitOnLastWindowClosed(false);
    AutomationHangGuard automationHangGuard;
    JapaneseUi::installFontSubstitutes();
    JapaneseUi::installTranslations(app);

    QIcon icon;
    icon.addPixmap(*Pictures::load(Pictures::Name::icon16));
    icon.addPixmap(*Pictures::load(Pictures::Name::icon32));
    QApplication::setWindowIcon(icon);

    SystemPlatform system;
    FormZorvik form(system.platform());

    // The operating system's requests to end, and the end of the desktop session, close the
    // window like any other close, so the settings are saved.
    ShutdownSignals signals;
    QObject::connect(&signals, &ShutdownSignals::requested, &form, &QWidget::close);
    QObject::connect(&app, &QGuiApplication::commitDataRequest, &form,
                     [&form](QSessionManager &) { form.close(); });

    form.load();
    UnexpectedExit lastChance([&form] { form.saveSettingsAsTheyStand(); });
    return app.exec();
}
