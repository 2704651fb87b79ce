#include "app/JapaneseUi.h"
#include "tests/doubles/FormFixture.h"

#include <QFile>
#include <QtTest>

// A long run in a short time: the refresh driven as fast as the event loop goes, with a tick
// counter that races through the 1000-hour mark. Memory must stay where it was and the text
// must still be right at the end.
class tst_Soak : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void hundredThousandRefreshes();
};

namespace {

constexpr qint64 refreshes = 100000;
constexpr quint32 stepMs = 37;
// Starts half-way before the 1000-hour mark, so the run crosses it.
constexpr quint32 firstTick = 3600000000u - quint32(refreshes / 2) * stepMs;
// Growth of the resident memory over the measured refreshes, per refresh. A leak of a single
// allocation a refresh, however small, takes 32 bytes a refresh or more with the allocator's
// header and alignment: twice the bound. The allocators' noise stays below: a few pages over
// the run with glibc's (under 0.2 bytes a refresh), under 9 with AddressSanitizer's caches.
constexpr double allowedBytesPerRefresh = 16.0;
// A reading after the run, in hours, minutes, seconds and a fraction that is dropped:
// 1000:30:52.999.
constexpr quint32 lastTick = ((1000u * 60 + 30) * 60 + 52) * 1000 + 999;

qint64 residentBytes()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return -1;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toLongLong() * 4096 : -1;
}

void refreshUntil(FormFixture &f, qint64 reads)
{
    while (f.tp.tick.reads < reads)
        QCoreApplication::processEvents(QEventLoop::AllEvents);
}

} // namespace

void tst_Soak::initTestCase()
{
    JapaneseUi::installFontSubstitutes();
}

void tst_Soak::hundredThousandRefreshes()
{
    if (residentBytes() < 0)
        QSKIP("no /proc/self/statm here");
    FormFixture f;
    f.tp.tick.now = firstTick;
    f.start();
    f.tp.tick.step = stepMs;
    QTimer *refresh = f.timerWithInterval(UptimeClock::refreshIntervalMs);
    QVERIFY(refresh);
    refresh->setInterval(0);

    // Warm up first: fonts, glyph caches and the event loop settle in the first refreshes.
    refreshUntil(f, refreshes / 10);
    const qint64 before = residentBytes();
    const qint64 readsBefore = f.tp.tick.reads;
    refreshUntil(f, refreshes);
    const qint64 after = residentBytes();
    const qint64 measured = f.tp.tick.reads - readsBefore;

    const double perRefresh = double(after - before) / double(measured);
    QVERIFY2(perRefresh < allowedBytesPerRefresh,
             qPrintable(QStringLiteral("resident memory grew by %1 bytes over %2 refreshes, %3 bytes a refresh")
                            .arg(after - before)
                            .arg(measured)
                            .arg(perRefresh, 0, 'f', 2)));
    // Past the 1000-hour mark the text is as right as at the start.
    QVERIFY(f.tp.tick.now - stepMs > 3600000000u);
    f.tp.tick.step = 0;
    f.tp.tick.now = lastTick;
    refreshUntil(f, f.tp.tick.reads + 1);
    refresh->stop();
    QCOMPARE(f.label("Label2")->text(), QStringLiteral("1000時間30分52秒"));
    QCOMPARE(f.label("Label2")->font().pointSizeF(), 10.0);
}

QTEST_MAIN(tst_Soak)
#include "tst_soak.moc"
