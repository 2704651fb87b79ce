/*
 * Checks how UptimeClock turns a millisecond tick into a Japanese caption of hours, minutes and
 * seconds. Each row feeds one tick to a fresh clock, then compares the caption and the two numbers
 * the clock keeps. The rows sit on both sides of the minute and hour carries and run up to the
 * largest 32-bit value.
 */
#include "uptime/UptimeClock.h"

#include <QtTest>

class tst_UptimeClock : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void caption_data();
    void caption();
};

void tst_UptimeClock::caption_data()
{
    QTest::addColumn<quint32>("tick");
    QTest::addColumn<QString>("expected");

    QTest::newRow("zero") << 0u << QStringLiteral("00時間00分00秒");
    QTest::newRow("last ms of the first minute") << 59999u << QStringLiteral("00時間00分59秒");
    QTest::newRow("one minute") << 60000u << QStringLiteral("00時間01分00秒");
    QTest::newRow("last ms of the first hour") << 3599999u << QStringLiteral("00時間59分59秒");
    QTest::newRow("one hour") << 3600000u << QStringLiteral("01時間00分00秒");
    QTest::newRow("3h 5m 7s") << quint32((3 * 3600 + 5 * 60 + 7) * 1000) << QStringLiteral("03時間05分07秒");
    QTest::newRow("ten hours, no leading zero") << 36000000u << QStringLiteral("10時間00分00秒");
    QTest::newRow("three-digit hours") << quint32((123 * 3600 + 45 * 60) * 1000u) << QStringLiteral("123時間45分00秒");
    QTest::newRow("1000 hours") << 3600000000u << QStringLiteral("1000時間00分00秒");
    // 2147483648 is 2^31, one past a signed 32-bit int: 2147483 whole seconds are 596 hours
    // (2145600 s) and 1883 s, which is 31 min 23 s.
    QTest::newRow("past the signed range") << 2147483648u << QStringLiteral("596時間31分23秒");
    QTest::newRow("four billion") << 4000000000u << QStringLiteral("1111時間06分40秒");
    QTest::newRow("stop point") << 4060800000u << QStringLiteral("1128時間00分00秒");
    QTest::newRow("largest tick") << 4294967295u << QStringLiteral("1193時間02分47秒");
}

void tst_UptimeClock::caption()
{
    QFETCH(quint32, tick);
    QFETCH(QString, expected);

    UptimeClock clock;
    clock.update(tick);
    QCOMPARE(clock.caption(), expected);
    QCOMPARE(clock.TickMs, double(tick));
    // The integer division comes before the conversion, so 59999 expects 59.0 and not 59.999.
    QCOMPARE(clock.TotalSeconds, double(tick / 1000));
}

QTEST_GUILESS_MAIN(tst_UptimeClock)
#include "tst_uptimeclock.moc"
