// One refresh of the uptime window against one setText on the floor's bare label, both on
// the offscreen platform, each followed by the repaint Qt would do next (the posted update
// requests), so drawing counts on both sides.
//
//   bench_refresh time BATCHES REFRESHES
//       prints "virelta NS" and "floor NS" lines: nanoseconds per refresh, one line per batch
//       of each, the batches taken in turns.
//   bench_refresh count GADGET_REFRESHES FLOOR_REFRESHES
//       runs each loop once after a warm-up; under callgrind with
//       --toggle-collect='*measuredVireltaRefreshes*' (or the floor's), the instructions are
//       that loop's own. Callgrind counts calls in the whole run whatever it collects, so the
//       allocations of a loop are told from two runs that differ only in its count.
#include "app/JapaneseUi.h"
#include "floor/FloorText.h"
#include "tests/doubles/FormFixture.h"
#include "uptime/UptimeClock.h"

#include <QApplication>
#include <QLabel>
#include <QMetaObject>
#include <QTimer>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr int floorWidthPx = 186;
constexpr int floorHeightPx = 52;
constexpr int warmUpRefreshes = 20;
// An uptime of a few hours, as on most days; every refresh moves it one second on, so the
// caption changes each time, as setText on the floor does.
constexpr quint32 startTickMs = (3 * 3600 + 5 * 60 + 7) * 1000;
constexpr quint32 stepMs = 1000;
constexpr long startSeconds = startTickMs / 1000;
constexpr int exitUsage = 64;
constexpr int exitBroken = 70;

class PaintCounter : public QObject
{
public:
    int paints = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

struct Gadget
{
    FormFixture fixture;
    QTimer *timer1 = nullptr;
    QLabel *label2 = nullptr;

    bool start()
    {
        fixture.tp.tick.now = startTickMs;
        fixture.start();
        timer1 = fixture.timerWithInterval(UptimeClock::refreshIntervalMs);
        label2 = fixture.label("Label2");
        if (!timer1 || !label2)
            return false;
        // Only the refreshes we drive run; the stop guard never fires during a benchmark.
        for (QTimer *timer : fixture.form->findChildren<QTimer *>())
            timer->stop();
        return true;
    }
};

struct Floor
{
    QLabel label;
    long seconds = startSeconds;

    void start()
    {
        label.setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
        label.setFixedSize(floorWidthPx, floorHeightPx);
        label.setAlignment(Qt::AlignCenter);
        label.setText(FloorText::fromSeconds(seconds));
        label.show();
    }
};

void settle()
{
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

// What the timer does: the tick moves on, the timeout runs the window's own handler, and
// the update it posted is painted.
void vireltaRefresh(Gadget &g)
{
    g.fixture.tp.tick.now += stepMs;
    QMetaObject::invokeMethod(g.timer1, "timeout", Qt::DirectConnection);
    QCoreApplication::sendPostedEvents();
}

void floorRefresh(Floor &f)
{
    f.label.setText(FloorText::fromSeconds(++f.seconds));
    QCoreApplication::sendPostedEvents();
}

[[gnu::noinline]] void measuredVireltaRefreshes(Gadget &g, int n)
{
    for (int i = 0; i < n; ++i)
        vireltaRefresh(g);
}

[[gnu::noinline]] void measuredFloorRefreshes(Floor &f, int n)
{
    for (int i = 0; i < n; ++i)
        floorRefresh(f);
}

// A benchmark that measured nothing is broken: each refresh must change the text and
// repaint the label once.
bool checkOneRefresh(const char *who, const QString &before, const QString &after, int paints)
{
    if (before == after || paints < 1) {
        std::fprintf(stderr, "%s: one refresh took the text from \"%s\" to \"%s\" and painted the label %d times\n",
                     who, qPrintable(before), qPrintable(after), paints);
        return false;
    }
    return true;
}

bool check(Gadget &g, Floor &f)
{
    PaintCounter counter;
    g.label2->installEventFilter(&counter);
    const QString gBefore = g.label2->text();
    vireltaRefresh(g);
    g.label2->removeEventFilter(&counter);
    const bool gOk = checkOneRefresh("virelta", gBefore, g.label2->text(), counter.paints);

    counter.paints = 0;
    f.label.installEventFilter(&counter);
    const QString fBefore = f.label.text();
    floorRefresh(f);
    f.label.removeEventFilter(&counter);
    const bool fOk = checkOneRefresh("floor", fBefore, f.label.text(), counter.paints);
    return gOk && fOk;
}

template<typename Loop>
double nsPerRefresh(Loop loop, int n)
{
    const auto start = std::chrono::steady_clock::now();
    loop(n);
    const auto ns = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
    return ns / n;
}

} // namespace

int main(int argc, char *argv[])
{
    const bool timeMode = argc == 4 && std::strcmp(argv[1], "time") == 0;
    const bool countMode = argc == 4 && std::strcmp(argv[1], "count") == 0;
    if (!timeMode && !countMode) {
        std::fprintf(stderr, "usage: %s time BATCHES REFRESHES | count GADGET_REFRESHES FLOOR_REFRESHES\n",
                     argv[0]);
        return exitUsage;
    }
    QApplication app(argc, argv);
    JapaneseUi::installFontSubstitutes();

    Gadget gadget;
    Floor floor;
    if (!gadget.start()) {
        std::fprintf(stderr, "the uptime window has no 800 ms timer or no Label2\n");
        return exitBroken;
    }
    floor.start();
    settle();
    if (!check(gadget, floor))
        return exitBroken;

    // Glyph caches and first-use allocations are not what a refresh costs.
    for (int i = 0; i < warmUpRefreshes; ++i) {
        vireltaRefresh(gadget);
        floorRefresh(floor);
    }

    if (countMode) {
        measuredVireltaRefreshes(gadget, std::atoi(argv[2]));
        measuredFloorRefreshes(floor, std::atoi(argv[3]));
        return 0;
    }
    const int batches = std::atoi(argv[2]);
    const int n = std::atoi(argv[3]);
    for (int b = 0; b < batches; ++b) {
        std::printf("virelta %.1f\n", nsPerRefresh([&](int k) { measuredVireltaRefreshes(gadget, k); }, n));
        std::printf("floor %.1f\n", nsPerRefresh([&](int k) { measuredFloorRefreshes(floor, k); }, n));
    }
    return 0;
}
