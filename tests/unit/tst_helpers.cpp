#include "app/ColorRef.h"
#include "app/Int16.h"
#include "app/Twips.h"
#include "platform/DisplayEnvironment.h"
#include "platform/TickCounter.h"

#include <QElapsedTimer>
#include <QSysInfo>
#include <QThread>
#include <QtTest>

class tst_Helpers : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void colorRefRoundTrip_data();
    void colorRefRoundTrip();
    void twipsToPixels_data();
    void twipsToPixels();
    void int16Rounding_data();
    void int16Rounding();
    void displayEnvironment_data();
    void displayEnvironment();
    void systemTickCounterCountsMilliseconds();
};

void tst_Helpers::colorRefRoundTrip_data()
{
    QTest::addColumn<int>("colorRef");
    QTest::addColumn<QColor>("color");

    QTest::newRow("black") << int(ColorRef::black) << QColor(0, 0, 0);
    QTest::newRow("dark yellow is red+green") << int(ColorRef::darkYellow) << QColor(0xC0, 0xC0, 0);
    QTest::newRow("teal is green+blue") << int(ColorRef::teal) << QColor(0, 0x80, 0x80);
    QTest::newRow("red is the low byte") << int(ColorRef::red) << QColor(0xFF, 0, 0);
    QTest::newRow("white") << int(ColorRef::white) << QColor(0xFF, 0xFF, 0xFF);
    QTest::newRow("asymmetric") << 0x00123456 << QColor(0x56, 0x34, 0x12);
}

void tst_Helpers::colorRefRoundTrip()
{
    QFETCH(int, colorRef);
    QFETCH(QColor, color);
    QCOMPARE(ColorRef::toColor(colorRef), color);
    QCOMPARE(ColorRef::fromColor(color), colorRef);
}

void tst_Helpers::twipsToPixels_data()
{
    QTest::addColumn<double>("twips");
    QTest::addColumn<int>("pixels");

    QTest::newRow("window width") << 2790.0 << 186;
    QTest::newRow("window height") << 780.0 << 52;
    QTest::newRow("rounds down below a half") << 380.0 << 25;
    QTest::newRow("rounds up from a half") << 145.0 << 10;
    QTest::newRow("negative") << -1500.0 << -100;
}

void tst_Helpers::twipsToPixels()
{
    QFETCH(double, twips);
    QFETCH(int, pixels);
    QCOMPARE(Twips::toPixels(twips), pixels);
}

void tst_Helpers::int16Rounding_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<bool>("fits");
    QTest::addColumn<int>("rounded");

    QTest::newRow("whole") << 250.0 << true << 250;
    QTest::newRow("fraction down") << 12.4 << true << 12;
    QTest::newRow("fraction up") << 12.6 << true << 13;
    QTest::newRow("negative") << -15.0 << true << -15;
    QTest::newRow("top of range") << 32767.0 << true << 32767;
    QTest::newRow("bottom of range") << -32768.0 << true << -32768;
    QTest::newRow("rounds past the top") << 32767.5 << false << 0;
    QTest::newRow("past the bottom") << -32769.0 << false << 0;
    QTest::newRow("not a number") << qQNaN() << false << 0;
}

void tst_Helpers::int16Rounding()
{
    QFETCH(double, value);
    QFETCH(bool, fits);
    QFETCH(int, rounded);
    const std::optional<qint16> result = Int16::fromDouble(value);
    QCOMPARE(result.has_value(), fits);
    if (fits)
        QCOMPARE(int(*result), rounded);
}

void tst_Helpers::displayEnvironment_data()
{
    QTest::addColumn<QByteArray>("wayland");
    QTest::addColumn<QByteArray>("chosen");
    QTest::addColumn<QByteArray>("expected");

    QTest::newRow("Wayland session goes through XWayland") << QByteArray("wayland-0") << QByteArray() << QByteArray("xcb");
    QTest::newRow("the user's choice stays") << QByteArray("wayland-0") << QByteArray("wayland") << QByteArray("wayland");
    QTest::newRow("X11 session is left alone") << QByteArray() << QByteArray() << QByteArray();
}

void tst_Helpers::displayEnvironment()
{
    QFETCH(QByteArray, wayland);
    QFETCH(QByteArray, chosen);
    QFETCH(QByteArray, expected);
    const QString kernel = QSysInfo::kernelType();
    if (expected != chosen && kernel != QLatin1String("linux") && kernel != QLatin1String("freebsd"))
        QSKIP("a Wayland session exists on Linux and FreeBSD only");

    const auto set = [](const char *name, const QByteArray &value) {
        if (value.isEmpty())
            qunsetenv(name);
        else
            qputenv(name, value);
    };
    set("WAYLAND_DISPLAY", wayland);
    set("QT_QPA_PLATFORM", chosen);
    DisplayEnvironment::prepare();
    QCOMPARE(qgetenv("QT_QPA_PLATFORM"), expected);
}

void tst_Helpers::systemTickCounterCountsMilliseconds()
{
    // The system's counter against Qt's clock over a stretch: a counter in other units (seconds,
    // 100 ns steps) or one that stands still is far off. Unsigned subtraction rides a wrap.
    const SystemTickCounter tick;
    QElapsedTimer clock;
    clock.start();
    const quint32 first = tick.milliseconds();
    QThread::msleep(400);
    const quint32 counted = tick.milliseconds() - first;
    const qint64 elapsed = clock.elapsed();
    QVERIFY2(qAbs(qint64(counted) - elapsed) <= 100,
             qPrintable(QStringLiteral("counted %1 ms in %2 ms").arg(counted).arg(elapsed)));
}

QTEST_GUILESS_MAIN(tst_Helpers)
#include "tst_helpers.moc"
