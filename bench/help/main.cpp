// The help command's time to the viewer shown: from FrmEditer::openHelp to the end of the
// viewer's first paint, on the platform QT_QPA_PLATFORM names (the suite uses its X server).
//
//   bench_help FOLDER
//       FOLDER holds HELP.Dat. Prints "shown MS painted MS"; "placeholder" when the command
//       opens no viewer yet; "hidden" when the viewer stayed hidden (it could not load).
#include "app/JapaneseUi.h"
#include "help/FrmEditer.h"
#include "settings/Settings.h"
#include "tests/doubles/TestPlatform.h"

#include <QApplication>
#include <QElapsedTimer>

#include <cstdio>

namespace {

constexpr int firstPaintTimeoutMs = 120'000;
constexpr int eventWaitMs = 50;
constexpr int exitUsage = 64;
constexpr int exitNoPaint = 70;

class FirstPaintWatcher : public QObject
{
public:
    bool painted = false;

protected:
    bool eventFilter(QObject *object, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && object->isWidgetType()
            && qobject_cast<FrmEditer *>(static_cast<QWidget *>(object)->window()))
            painted = true;
        return false;
    }
};

} // namespace

int main(int argc, char *argv[])
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return exitUsage;
    }
    QApplication app(argc, argv);
    JapaneseUi::installFontSubstitutes();

    TestPlatform tp;
    tp.location.folder = QString::fromLocal8Bit(argv[1]);
    Settings settings(tp.store);
    FirstPaintWatcher watcher;
    app.installEventFilter(&watcher);

    QElapsedTimer clock;
    clock.start();
    FrmEditer *viewer = FrmEditer::openHelp(nullptr, tp.platform(), settings);
    const double shownMs = double(clock.nsecsElapsed()) / 1e6;
    if (!viewer) {
        std::printf("placeholder\n");
        return 0;
    }
    if (!viewer->isVisible()) {
        std::printf("hidden\n");
        return 0;
    }
    while (!watcher.painted && clock.elapsed() < firstPaintTimeoutMs)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, eventWaitMs);
    const double paintedMs = double(clock.nsecsElapsed()) / 1e6;
    if (!watcher.painted) {
        std::fprintf(stderr, "the help viewer was shown but not painted within %d ms\n", firstPaintTimeoutMs);
        return exitNoPaint;
    }
    std::printf("shown %.3f painted %.3f\n", shownMs, paintedMs);
    return 0;
}
