/*
 * Checks the conversions and placement rules that work without a window: colour numbers, twips to
 * pixels, 16-bit rounding, the window place read from and written to the store, the drag offset,
 * the display variable and the tick counter. Apart from the tick counter, every check is a pair: a
 * function that fills a table and one that fetches a row and compares the result. The placement
 * checks pass in screens and positions as plain values, so no real desktop is involved. The
 * display check does change this process's environment, and each row sets both variables again
 * before it runs.
 */
#include "app/ColorRef.h"
#include "app/Int16.h"
#include "app/StoredPlace.h"
#include "app/Twips.h"
#include "platform/DisplayEnvironment.h"
#include "platform/FollowOffset.h"
#include "platform/TickCounter.h"

#include <QElapsedTimer>
#include <QSysInfo>
#include <QThread>
#include <QtTest>

// Qt Test runs the private slots by name: a slot ending in _data fills the table first, then its
// partner runs once per row. QFETCH looks a column up by name and type, so a column renamed or
// retyped in one half must change in the other too.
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
    void storedPlaceRestored_data();
    void storedPlaceRestored();
    void placeToSave_data();
    void placeToSave();
    void followOffset_data();
    void followOffset();
    void displayEnvironment_data();
    void displayEnvironment();
    void systemTickCounterCountsMilliseconds();
};

// Red sits in the low byte, green in the next and blue above them, the reverse of the usual RRGGBB
// reading.
void tst_Helpers::colorRefRoundTrip_data()
{
    QTest::addColumn<int>("colorRef");
    QTest::addColumn<QColor>("color");

    QTest::newRow("black") << int(ColorRef::black) << QColor(0, 0, 0);
    QTest::newRow("dark yellow is red+green") << int(ColorRef::darkYellow) << QColor(0xC0, 0xC0, 0);
    QTest::newRow("teal is green+blue") << int(ColorRef::teal) << QColor(0, 0x80, 0x80);
    QTest::newRow("red is the low byte") << int(ColorRef::red) << QColor(0xFF, 0, 0);
    QTest::newRow("white") << int(ColorRef::white) << QColor(0xFF, 0xFF, 0xFF);
    // Three different bytes show up any swapped pair: 0x56 is red, 0x34 green, 0x12 blue.
    QTest::newRow("asymmetric") << 0x00123456 << QColor(0x56, 0x34, 0x12);
}

void tst_Helpers::colorRefRoundTrip()
{
    QFETCH(int, colorRef);
    QFETCH(QColor, color);
    QCOMPARE(ColorRef::toColor(colorRef), color);
    // The colours here are opaque, yet the expected numbers have a zero top byte, so alpha must
    // not leak into the result.
    QCOMPARE(ColorRef::fromColor(color), colorRef);
}

// 15 twips make a pixel: 2790 / 15 = 186 and 780 / 15 = 52, the window's size.
void tst_Helpers::twipsToPixels_data()
{
    QTest::addColumn<double>("twips");
    QTest::addColumn<int>("pixels");

    QTest::newRow("window width") << 2790.0 << 186;
    QTest::newRow("window height") << 780.0 << 52;
    QTest::newRow("rounds down below a half") << 380.0 << 25;
    QTest::newRow("rounds up from a half") << 127.5 << 9; // 8.5 px: not to the even 8
    // -8.5 px must give -9; adding a half and rounding down would give -8.
    QTest::newRow("negative half rounds away from zero") << -127.5 << -9;
    QTest::newRow("negative") << -1500.0 << -100;
}

void tst_Helpers::twipsToPixels()
{
    QFETCH(double, twips);
    QFETCH(int, pixels);
    QCOMPARE(Twips::toPixels(twips), pixels);
}

// Rounding and the range check are separate steps, so a row can have a correct rounded value that
// still does not fit.
void tst_Helpers::int16Rounding_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<qint64>("rounded");
    QTest::addColumn<bool>("fits");

    QTest::newRow("whole") << 250.0 << qint64(250) << true;
    QTest::newRow("fraction down") << 12.4 << qint64(12) << true;
    QTest::newRow("fraction up") << 12.6 << qint64(13) << true;
    QTest::newRow("half away from zero") << 2.5 << qint64(3) << true;
    QTest::newRow("negative half away from zero") << -2.5 << qint64(-3) << true;
    QTest::newRow("negative") << -15.0 << qint64(-15) << true;
    QTest::newRow("top of range") << 32767.0 << qint64(32767) << true;
    QTest::newRow("bottom of range") << -32768.0 << qint64(-32768) << true;
    // Both limits are tested half a unit outside: 32767.5 becomes 32768, one too many, so the
    // range has to be judged on the rounded value.
    QTest::newRow("rounds past the top") << 32767.5 << qint64(32768) << false;
    QTest::newRow("rounds past the bottom") << -32768.5 << qint64(-32769) << false;
    // The result must stay 64 bits wide; cut to 32 bits, 5000000000 would turn into 705032704.
    QTest::newRow("past 32 bits") << 5e9 << qint64(5000000000) << false;
}

void tst_Helpers::int16Rounding()
{
    QFETCH(double, value);
    QFETCH(qint64, rounded);
    QFETCH(bool, fits);
    QCOMPARE(Int16::round(value), rounded);
    QCOMPARE(Int16::fits(rounded), fits);
}

// Places are stored in twips and come back in pixels; the first rectangle in the list counts as
// the primary screen.
void tst_Helpers::storedPlaceRestored_data()
{
    QTest::addColumn<QList<QRect>>("screens");
    QTest::addColumn<int>("left"); // twips
    QTest::addColumn<int>("top");
    QTest::addColumn<QPoint>("at");

    const QList<QRect> one{QRect(0, 0, 1280, 800)};
    // The primary screen is the right one; the left one holds the desktop's origin.
    const QList<QRect> primaryRight{QRect(1280, 0, 1280, 800), QRect(0, 0, 1280, 800)};

    QTest::newRow("nothing stored") << one << 0 << 0 << QPoint(0, 0);
    // Two zeros mean the desktop's origin, even though the primary's own corner is at (1280, 0).
    QTest::newRow("nothing stored, primary on the right") << primaryRight << 0 << 0 << QPoint(0, 0);
    // 250 / 15 = 16.67, rounded to 17; a single zero is an ordinary coordinate.
    QTest::newRow("left only: at the top edge") << one << 250 << 0 << QPoint(17, 0);
    QTest::newRow("top only: at the left edge") << one << 0 << 250 << QPoint(0, 17);
    QTest::newRow("both") << one << 3000 << 1500 << QPoint(200, 100);
    // At x = -100 a window 186 wide still shows 86 px, enough to keep its place.
    QTest::newRow("partly off to the left") << one << -100 * 15 << 100 * 15 << QPoint(-100, 100);
    // 5000 px lies past the right edge of both screens at 2560, so the window goes to the first
    // listed screen's corner.
    QTest::newRow("off every screen: the primary's corner") << primaryRight << 5000 * 15 << 0 << QPoint(1280, 0);
}

void tst_Helpers::storedPlaceRestored()
{
    QFETCH(QList<QRect>, screens);
    QFETCH(int, left);
    QFETCH(int, top);
    QFETCH(QPoint, at);
    QCOMPARE(StoredPlace::restored({left, top}, QSize(186, 52), screens), at);
}

using OptionalPoint = std::optional<QPoint>;

// An empty optional means the event never happened: no place was requested, or the window was
// never seen to appear.
void tst_Helpers::placeToSave_data()
{
    QTest::addColumn<OptionalPoint>("asked");
    QTest::addColumn<OptionalPoint>("landed");
    QTest::addColumn<QPoint>("standing");
    QTest::addColumn<bool>("movedByUser");
    QTest::addColumn<bool>("settled");
    QTest::addColumn<QPoint>("saved"); // twips

    // Stored (3000, 1500) twips, asked for (200, 100) px; the window manager centres it at
    // (547, 374).
    const QPoint asked(200, 100), centred(547, 374), dragged(600, 420);
    // This equals the asked place times 15, so the row that stands where it asked expects the same
    // numbers whether the old place is kept or the current one is converted.
    const QPoint stored(3000, 1500);
    const auto twips = [](QPoint p) { return p * 15; };

    QTest::newRow("stands where it asked") << OptionalPoint(asked) << OptionalPoint(asked) << asked << false << true
                                           << twips(asked);
    // Saving the current place would write (8205, 5610) and lose the user's own choice to the
    // window manager's centring.
    QTest::newRow("forced elsewhere and left there: the stored place stays")
        << OptionalPoint(asked) << OptionalPoint(centred) << centred << false << true << stored;
    QTest::newRow("forced elsewhere, then dragged")
        << OptionalPoint(asked) << OptionalPoint(centred) << dragged << true << true << twips(dragged);
    // Differs from the row left at the forced place only in movedByUser: a drag that ends where it
    // began still counts as a choice.
    QTest::newRow("forced elsewhere, dragged and put back there")
        << OptionalPoint(asked) << OptionalPoint(centred) << centred << true << true << twips(centred);
    // No drag was recorded, but the window no longer stands where it landed, and that alone is
    // enough to save the new place.
    QTest::newRow("forced elsewhere, then moved by the window manager at the user's hand")
        << OptionalPoint(asked) << OptionalPoint(centred) << dragged << false << true << twips(dragged);
    QTest::newRow("moved on its own while settling: still the window manager's")
        << OptionalPoint(asked) << OptionalPoint(asked) << centred << false << false << stored;
    // Same positions as the row before; only settled differs, and it decides whose move it was.
    QTest::newRow("moved after it settled: the user's")
        << OptionalPoint(asked) << OptionalPoint(asked) << centred << false << true << twips(centred);
    // A recorded drag outweighs settling, so the place is saved at once.
    QTest::newRow("dragged while settling")
        << OptionalPoint(asked) << OptionalPoint(asked) << dragged << true << false << twips(dragged);
    QTest::newRow("never appeared") << OptionalPoint(asked) << OptionalPoint() << centred << false << true
                                    << twips(centred);
    QTest::newRow("never asked") << OptionalPoint() << OptionalPoint(centred) << centred << false << true
                                 << twips(centred);
    // A stored place off every screen was rescued to the primary's corner: that is saved.
    QTest::newRow("rescued and left at the corner")
        << OptionalPoint(QPoint(0, 0)) << OptionalPoint(QPoint(0, 0)) << QPoint(0, 0) << false << true << QPoint(0, 0);
    QTest::newRow("past 16 bits") << OptionalPoint(asked) << OptionalPoint(asked) << QPoint(2500, 10) << true << true
                                  << QPoint(37500, 150);
}

void tst_Helpers::placeToSave()
{
    QFETCH(OptionalPoint, asked);
    QFETCH(OptionalPoint, landed);
    QFETCH(QPoint, standing);
    QFETCH(bool, movedByUser);
    QFETCH(bool, settled);
    QFETCH(QPoint, saved);

    // The sighting is filled by position, and its two optionals and two flags sit side by side:
    // swapping either pair would still compile.
    const TwipsPlace result =
        StoredPlace::toSave({3000, 1500}, PlacementSighting{asked, landed, standing, movedByUser, settled});
    QCOMPARE(QPoint(result.left, result.top), saved);
}

// The offset is how far the window landed short of the request, accepted only when the frame can
// explain it.
void tst_Helpers::followOffset_data()
{
    QTest::addColumn<QPoint>("landed");
    QTest::addColumn<QPoint>("inFrame");
    QTest::addColumn<QPoint>("offset");

    // The drag's first request asked for (400, 300), the frame's corner.
    QTest::newRow("the frame where asked") << QPoint(400, 300) << QPoint(1, 1) << QPoint();
    QTest::newRow("the window itself where asked, inside a border") << QPoint(399, 299) << QPoint(1, 1)
                                                                    << QPoint(1, 1);
    QTest::newRow("the window itself where asked, below a title bar") << QPoint(393, 280) << QPoint(7, 20)
                                                                      << QPoint(7, 20);
    // The shortfall (2, 2) matches the side border of 2 on both axes, although the title bar makes
    // the frame 29 deep at the top.
    QTest::newRow("the frame's inside corner where asked, a border of 2 in") << QPoint(398, 298) << QPoint(2, 29)
                                                                          << QPoint(2, 2);
    // Short by 3 on each axis, while the side border is only 2.
    QTest::newRow("a border wider than the frame reaches: nothing to learn") << QPoint(397, 297) << QPoint(2, 29)
                                                                              << QPoint();
    QTest::newRow("snapped up to an edge within the title bar: nothing to learn") << QPoint(400, 290)
                                                                                   << QPoint(2, 29) << QPoint();
    // Short by 400 across and 0 down, which a frame of (1, 1) cannot cause.
    QTest::newRow("kept on the screen: nothing to learn") << QPoint(0, 300) << QPoint(1, 1) << QPoint();
    QTest::newRow("short by the frame the other way: nothing to learn") << QPoint(401, 301) << QPoint(1, 1)
                                                                        << QPoint();
    QTest::newRow("not framed") << QPoint(400, 300) << QPoint() << QPoint();
}

void tst_Helpers::followOffset()
{
    QFETCH(QPoint, landed);
    QFETCH(QPoint, inFrame);
    QFETCH(QPoint, offset);
    QCOMPARE(FollowOffset::learned(QPoint(400, 300), landed, inFrame), offset);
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
    // Only a row that expects the variable to change is skipped elsewhere; the others hold on any
    // system.
    if (expected != chosen && kernel != QLatin1String("linux") && kernel != QLatin1String("freebsd"))
        QSKIP("a Wayland session exists on Linux and FreeBSD only");

    const auto set = [](const char *name, const QByteArray &value) {
        // Empty stands for a variable that is not set, so it is removed and a value left by the
        // previous row cannot linger.
        if (value.isEmpty())
            qunsetenv(name);
        else
            qputenv(name, value);
    };
    set("WAYLAND_DISPLAY", wayland);
    set("QT_QPA_PLATFORM", chosen);
    DisplayEnvironment::prepare();
    // qgetenv gives an empty array for an unset variable, which is what the X11 row expects.
    QCOMPARE(qgetenv("QT_QPA_PLATFORM"), expected);
}

void tst_Helpers::systemTickCounterCountsMilliseconds()
{
    // The system's counter against Qt's clock over a stretch: a counter in other units (seconds,
    // 100 ns steps) or one that stands still is far off. Unsigned subtraction rides a wrap.
    const SystemTickCounter tick;
    QElapsedTimer clock;
    // Started before the first reading and read after the second, so the clock's span encloses the
    // counter's.
    clock.start();
    const quint32 first = tick.milliseconds();
    QThread::msleep(400);
    // For example, a first reading 100 below the wrap and a second of 300 still give 400.
    const quint32 counted = tick.milliseconds() - first;
    const qint64 elapsed = clock.elapsed();
    // Widened to signed 64 bits first, since the difference is usually negative. A stopped counter
    // would be off by about 400, well over the 100 allowed for coarse steps and delays.
    QVERIFY2(qAbs(qint64(counted) - elapsed) <= 100,
             qPrintable(QStringLiteral("counted %1 ms in %2 ms").arg(counted).arg(elapsed)));
}

// No GUI application is created, so the changed QT_QPA_PLATFORM loads no platform plugin here.
QTEST_GUILESS_MAIN(tst_Helpers)
#include "tst_helpers.moc"
