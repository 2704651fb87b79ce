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
// Room for the allocator's noise; a leak of even a few bytes a refresh would be far above it.
constexpr qint64 allowedGrowthBytes = 2 * 1024 * 1024;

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
    refreshUntil(f, refreshes);
    refresh->stop();
    const qint64 after = residentBytes();

    QVERIFY2(after - before < allowedGrowthBytes,
             qPrintable(QStringLiteral("resident memory grew by %1 bytes").arg(after - before)));
    UptimeClock expected;
    expected.update(f.tp.tick.now - stepMs); // the last read
    QCOMPARE(f.label("Label2")->text(), expected.caption());
    QVERIFY(expected.hours() >= 1000);
    QCOMPARE(f.label("Label2")->font().pointSizeF(), 10.0);
}

QTEST_MAIN(tst_Soak)
#include "tst_soak.moc"
