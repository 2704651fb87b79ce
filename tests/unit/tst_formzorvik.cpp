#include "app/JapaneseUi.h"
#include "tests/doubles/FormFixture.h"

#include <QAccessible>
#include <QCloseEvent>
#include <QFontDatabase>
#include <QWindow>
#include <QtTest>

// The uptime window's life: startup from empty and seeded stores, the shutdown writes, every
// close and the exit confirmation, the stop guard, the refresh and its large-uptime font, dragging.
class tst_FormZorvik : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs this once before all the tests, so the font substitutes are in place before the
    // first window is built.
    void initTestCase();
    // Runs before each test and each row of a table, so no row sees the store, clock or message
    // box records of another.
    void init();
    void cleanup();

    void startupFromEmptyStore();
    void startupPosition_data();
    void startupPosition();
    void startupColours();
    void shutdownWritesEveryKeyInOrder();
    void shutdownWritesWhereTheWindowIs_data();
    void shutdownWritesWhereTheWindowIs();
    void shutdownEndsEvenWhenTheStoreFails();
    void everyCloseEndsAndOnlyThePlateAsks_data();
    void everyCloseEndsAndOnlyThePlateAsks();
    void stopGuard_data();
    void stopGuard();
    void refreshFollowsTheTickCounter();
    void largeUptimeFont_data();
    void largeUptimeFont();
    void uptimeTextFitsItsPanel_data();
    void uptimeTextFitsItsPanel();
    void dragFollowsThePointerWithoutWindowManager();
    void timeIsReadableByScreenReaders();

private:
    FormFixture *f = nullptr;
};

namespace {
// The family the uptime text asks for.
const QString uptimeFamily = QStringLiteral("ＭＳ 明朝");
} // namespace

void tst_FormZorvik::initTestCase()
{
    JapaneseUi::installFontSubstitutes();
}

void tst_FormZorvik::init()
{
    f = new FormFixture;
}

void tst_FormZorvik::cleanup()
{
    // Qt Test calls cleanup() after a failed test too, so the fixture is freed even when a check
    // returns early.
    delete f;
    f = nullptr;
}

void tst_FormZorvik::startupFromEmptyStore()
{
    // The counter is in milliseconds: 3 h 5 min 7 s is 11107000, shown below as 03, 05 and 07.
    f->tp.tick.now = (3 * 3600 + 5 * 60 + 7) * 1000;
    FormZorvik &form = f->start();

    QVERIFY(form.isVisible());
    QCOMPARE(form.pos(), QPoint(0, 0));
    QCOMPARE(form.size(), QSize(186, 52));
    QVERIFY(form.windowFlags() & Qt::FramelessWindowHint);
    QCOMPARE(form.windowTitle(), QStringLiteral("Form1"));
    QCOMPARE(f->label("Label2")->text(), QStringLiteral("03時間05分07秒"));
    QCOMPARE(f->label("Label2")->font().pointSizeF(), 12.0);
    QVERIFY(f->label("Label2")->font().bold());
    QVERIFY(f->image("Image2")->isVisible());
    QCOMPARE(BigSmall, qint16(0));

    // With nothing stored, the window asks to be on top once, and TorB is 0. The list of calls
    // would also show a second, needless request.
    QCOMPARE(f->tp.stacking.onTopCalls, QList<bool>{true});
    QCOMPARE(f->tp.stacking.taskbarHides, 1);
    QCOMPARE(f->image("Image5")->picture(), f->image("Image6")->picture());
    QCOMPARE(form.TorB(), qint16(0));

    QCOMPARE(form.panelColour(), ColorRef::black);
    QCOMPARE(form.textColour(), ColorRef::darkYellow);

    QCOMPARE(f->image("Image1")->picture(), f->image("Image13")->picture());
    QVERIFY(f->item("MnuSilver")->isChecked());
    // Startup falls back to its defaults without storing them. The keys are written at shutdown.
    QVERIFY(f->tp.store.writeOrder.isEmpty());
}

void tst_FormZorvik::startupPosition_data()
{
    QTest::addColumn<QList<QRect>>("screens");
    QTest::addColumn<int>("top");
    QTest::addColumn<int>("left");
    QTest::addColumn<QPoint>("expected");

    const QList<QRect> one{QRect(0, 0, 1920, 1080)};
    const QList<QRect> two{QRect(0, 0, 1920, 1080), QRect(1920, 0, 1280, 1024)};
    QTest::newRow("both zero") << one << 0 << 0 << QPoint(0, 0);
    // 250 / 15 is 16.67, so the position is rounded to 17 and not cut to 16.
    QTest::newRow("left only") << one << 0 << 250 << QPoint(17, 0);
    QTest::newRow("top only") << one << 1500 << 0 << QPoint(0, 100);
    // -1500 / 15 is -100 and -300 / 15 is -20. The window is 186 by 52, so part of it still shows
    // and the position is kept.
    QTest::newRow("partly off to the top left") << one << -300 << -1500 << QPoint(-100, -20);
    // 45000 does not fit a signed 16-bit number, whose largest value is 32767, yet it must come
    // back as 3000 pixels.
    QTest::newRow("beyond 16 bits on a wide screen") << QList<QRect>{QRect(0, 0, 3840, 2160)} << 1500 << 45000 << QPoint(3000, 100);
    QTest::newRow("on the second screen") << two << 3000 << 37500 << QPoint(2500, 200);
    // The same stored values as in the row above. Without the second screen, (2500, 200) lies on
    // no screen, so the window returns to the origin.
    QTest::newRow("on a screen that is gone") << one << 3000 << 37500 << QPoint(0, 0);
    // -30000 / 15 puts the window 2000 pixels above the screen, where nobody could reach it.
    QTest::newRow("far above every screen") << one << -30000 << 0 << QPoint(0, 0);
}

void tst_FormZorvik::startupPosition()
{
    QFETCH(QList<QRect>, screens);
    QFETCH(int, top);
    QFETCH(int, left);
    QFETCH(QPoint, expected);

    // Screens and stored values must be set before start(), which places the window from them.
    f->tp.screens.screens = screens;
    f->seed("TEVO_Top", top);
    f->seed("TEVO_Left", left);
    QCOMPARE(f->start().pos(), expected);
}

void tst_FormZorvik::startupColours()
{
    // One colour is seeded as a number and the other as text, and both must be read. 255 is
    // 0x0000FF and gives red, 16711680 is 0xFF0000 and gives blue.
    f->seed("TEVO_BackColor", 255);
    f->seed("TEVO_ForeColor", QStringLiteral("16711680"));
    FormZorvik &form = f->start();
    QCOMPARE(f->label("Label1")->palette().color(QPalette::Window), QColor(255, 0, 0));
    QCOMPARE(f->label("Label2")->palette().color(QPalette::WindowText), QColor(0, 0, 255));
    QCOMPARE(form.panelColour(), 255);
}

void tst_FormZorvik::shutdownWritesEveryKeyInOrder()
{
    f->start().close();

    const QStringList order{
        QStringLiteral("TEVO_BackColor"), QStringLiteral("TEVO_ForeColor"), QStringLiteral("TEVO_Top"),
        QStringLiteral("TEVO_Left"), QStringLiteral("TEVO_TorB"), QStringLiteral("TEVO_BigSmall"),
        QStringLiteral("TEVO_FrameNumber"),
    };
    // Comparing the whole list pins the order and also shows that each key is written once.
    QCOMPARE(f->tp.store.writeOrder, order);
    QCOMPARE(f->stored("TEVO_BackColor"), QStringLiteral("0"));
    // 49344 is 0x00C0C0: red 192, green 192, blue 0, the dark yellow of an empty store.
    QCOMPARE(f->stored("TEVO_ForeColor"), QStringLiteral("49344"));
    QCOMPARE(f->stored("TEVO_Top"), QStringLiteral("0"));
    QCOMPARE(f->stored("TEVO_Left"), QStringLiteral("0"));
    QCOMPARE(f->stored("TEVO_TorB"), QStringLiteral("0"));
    QCOMPARE(f->stored("TEVO_BigSmall"), QStringLiteral("0"));
    QCOMPARE(f->stored("TEVO_FrameNumber"), QStringLiteral("6"));
    QCOMPARE(f->tp.store.flushes, 1);
    QCOMPARE(f->tp.process.endedWith, std::optional<int>(0));
}

void tst_FormZorvik::shutdownWritesWhereTheWindowIs_data()
{
    QTest::addColumn<QPoint>("at");
    QTest::addColumn<QString>("left");
    QTest::addColumn<QString>("top");

    // Pixels times fifteen: 300 gives 4500 and 200 gives 3000. The columns hold left before top,
    // as a point does.
    QTest::newRow("on screen") << QPoint(300, 200) << QStringLiteral("4500") << QStringLiteral("3000");
    QTest::newRow("partly off, negative") << QPoint(-20, -7) << QStringLiteral("-300") << QStringLiteral("-105");
    QTest::newRow("past 16 bits") << QPoint(2500, 10) << QStringLiteral("37500") << QStringLiteral("150");
}

void tst_FormZorvik::shutdownWritesWhereTheWindowIs()
{
    QFETCH(QPoint, at);
    QFETCH(QString, left);
    QFETCH(QString, top);

    FormZorvik &form = f->start();
    form.move(at);
    form.close();
    QCOMPARE(f->stored("TEVO_Left"), left);
    QCOMPARE(f->stored("TEVO_Top"), top);

    // And the next start puts it back there.
    FormFixture next;
    // The wide screen keeps the row at x = 2500 visible, as a position on no screen would be
    // replaced by the origin.
    next.tp.screens.screens = {QRect(0, 0, 3840, 2160)};
    next.tp.store.values = f->tp.store.values;
    QCOMPARE(next.start().pos(), at);
}

void tst_FormZorvik::shutdownEndsEvenWhenTheStoreFails()
{
    // The flush fails, yet the program must still end with status 0, or a store that cannot be
    // written would keep it running.
    f->tp.store.failFlush = true;
    f->start().close();
    QCOMPARE(f->tp.store.flushes, 1);
    QCOMPARE(f->tp.process.endedWith, std::optional<int>(0));
}

void tst_FormZorvik::everyCloseEndsAndOnlyThePlateAsks_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<int>("answer"); // to the question, should one be asked
    QTest::addColumn<bool>("asks");
    QTest::addColumn<bool>("ends");

    const int yes = int(MessageBoxResult::yes);
    const int no = int(MessageBoxResult::no);
    QTest::newRow("right press on the plate, Yes") << "plate" << yes << true << true;
    QTest::newRow("right press on the plate, No") << "plate" << no << true << false;
    // The rest end at once: a question, answered No, would keep the program running.
    QTest::newRow("Alt+F4 reaching the window") << "alt+f4" << no << false << true;
    QTest::newRow("the window manager's close") << "window manager" << no << false << true;
    QTest::newRow("the program's own close") << "program" << no << false << true;
}

void tst_FormZorvik::everyCloseEndsAndOnlyThePlateAsks()
{
    QFETCH(QString, how);
    QFETCH(int, answer);
    QFETCH(bool, asks);
    QFETCH(bool, ends);

    FormZorvik &form = f->start();
    // Set before the close is tried, because the double gives this answer as soon as the question
    // is shown.
    f->tp.messageBox.answer = answer;
    if (how == QLatin1String("plate")) {
        QTest::mousePress(f->image("Image1"), Qt::RightButton, {}, QPoint(5, 45));
    } else if (how == QLatin1String("alt+f4")) {
        QTest::keyClick(&form, Qt::Key_F4, Qt::AltModifier);
    } else if (how == QLatin1String("window manager")) {
        // As the window system delivers a close request to the native window.
        QCloseEvent request;
        QApplication::sendEvent(form.windowHandle(), &request);
    } else {
        form.close();
    }

    // The count is checked before the first entry is read, so a question that never came fails
    // here and does not index an empty list.
    QCOMPARE(f->tp.messageBox.shown.size(), asks ? 1 : 0);
    if (asks) {
        QCOMPARE(f->tp.messageBox.shown[0].text, QStringLiteral("終了しますか？"));
        QCOMPARE(f->tp.messageBox.shown[0].style, 292);
        QCOMPARE(f->tp.messageBox.shown[0].caption, QStringLiteral("Virelta for Windows95"));
    }
    QCOMPARE(f->tp.process.endedWith, ends ? std::optional<int>(0) : std::nullopt);
    // An ending writes the seven keys and flushes once. A refused one must leave the store
    // untouched, with the window still visible.
    QCOMPARE(f->tp.store.writeOrder.size(), ends ? 7 : 0);
    QCOMPARE(f->tp.store.flushes, ends ? 1 : 0);
    QCOMPARE(form.isVisible(), !ends);
}

void tst_FormZorvik::stopGuard_data()
{
    QTest::addColumn<quint32>("atStart");
    QTest::addColumn<quint32>("later");
    QTest::addColumn<QString>("caption"); // after the refresh at `later`
    // The guard's first tick after the refresh that saw 1128 hours, 0 when it is never armed.
    QTest::addColumn<int>("firstTickIn");
    // Guard ticks that pass while the box waits for its answer.
    QTest::addColumn<int>("ticksWhileOpen");

    // 1128 hours in milliseconds: 1128 * 3600 * 1000. It still fits the unsigned 32-bit counter,
    // which ends at 4294967295.
    const quint32 stopAt = 4060800000u;
    const QString at1128 = QStringLiteral("1128時間00分00秒");
    QTest::newRow("a millisecond before 1128 hours all along")
        << stopAt - 10000 << stopAt - 1 << QStringLiteral("1127時間59分59秒") << 0 << 0;
    QTest::newRow("at 1128 hours at the start") << stopAt << stopAt << at1128 << 5000 << 0;
    QTest::newRow("past it at the start")
        << 4100000000u << 4100000000u << QStringLiteral("1138時間53分20秒") << 5000 << 0;
    // 6000 ms have passed since the start, 1000 past the tick at 5000, so the next tick on the
    // grid is 4000 ms away.
    QTest::newRow("reached a second after a tick of its grid") << stopAt - 6000 << stopAt << at1128 << 4000 << 0;
    // 4991 ms have passed when the refresh sees the limit, which leaves 9 ms to the tick at 5000.
    QTest::newRow("reached 10 ms before a tick of its grid") << stopAt - 4990 << stopAt + 1 << at1128 << 9 << 0;
    // 15000 ms is a whole number of intervals, so the wait is a full 5000 and not 0.
    QTest::newRow("reached on a tick of its grid") << stopAt - 15000 << stopAt << at1128 << 5000 << 0;
    // Nobody answers: the next ticks must not stack a second box on the first.
    QTest::newRow("box left unanswered over two guard ticks") << stopAt << stopAt << at1128 << 5000 << 2;
}

void tst_FormZorvik::stopGuard()
{
    QFETCH(quint32, atStart);
    QFETCH(quint32, later);
    QFETCH(QString, caption);
    QFETCH(int, firstTickIn);
    QFETCH(int, ticksWhileOpen);

    f->tp.tick.now = atStart;
    f->start();
    // The timers are found by their interval, so both are fetched now, before the refresh can give
    // the guard a shorter first wait and the test sets its own intervals.
    QTimer *guard = f->timerWithInterval(UptimeClock::stopGuardIntervalMs);
    QTimer *refresh = f->timerWithInterval(UptimeClock::refreshIntervalMs);
    QVERIFY(guard && refresh);
    // The counter jumps without real time passing. The refresh then runs directly within the call,
    // so the label can be checked on the next line.
    f->tp.tick.now = later;
    // One refresh, as Timer1's tick runs it.
    QMetaObject::invokeMethod(refresh, "timeout", Qt::DirectConnection);
    QCOMPARE(f->label("Label2")->text(), caption);

    if (!firstTickIn) {
        QVERIFY(!guard->isActive());
        // A few refreshes, any of which could arm the guard.
        refresh->setInterval(5);
        // Reads of the counter show that refreshes have run. Without waiting for them, a guard
        // that is armed late would go unnoticed.
        const qint64 reads = f->tp.tick.reads;
        QTRY_VERIFY(f->tp.tick.reads >= reads + 3);
        QVERIFY(!guard->isActive());
        QVERIFY(f->tp.messageBox.shown.isEmpty());
        QVERIFY(!f->tp.process.endedWith.has_value());
        return;
    }
    // On the grid of five seconds a guard running from the start would keep.
    QVERIFY(guard->isActive());
    // The expected wait is 5000 less the time since the start modulo 5000, as the rows work out.
    QCOMPARE(guard->interval(), firstTickIn);
    QVERIFY(f->tp.messageBox.shown.isEmpty());

    QSignalSpy ticks(guard, &QTimer::timeout);
    // The double calls this while the box is open, which is when a further guard tick could open
    // another one.
    f->tp.messageBox.whileShown = [&] {
        if (f->tp.messageBox.shown.size() > 1)
            return; // a second box: the fault itself, answered at once
        // The toolkit keeps a timer from ticking inside its own tick, which shows the box; a
        // platform may not, so the ticks come as its timer would send them.
        for (int tick = 0; tick < ticksWhileOpen; ++tick)
            QMetaObject::invokeMethod(guard, "timeout", Qt::DirectConnection);
    };
    // Its tick comes sooner, so the test does not wait seconds for it.
    guard->setInterval(5);
    QTRY_VERIFY(f->tp.process.endedWith.has_value());
    // The spy counts the tick that opened the box and those sent while it was open: with two of
    // them, three ticks and still one box.
    QCOMPARE(ticks.size(), 1 + ticksWhileOpen);
    QCOMPARE(f->tp.messageBox.shown.size(), 1);
    const auto &shown = f->tp.messageBox.shown[0];
    QCOMPARE(shown.text, QStringLiteral("起動後\u300048日経過しました。これ以上の計測はできません。強制終了します。"));
    QCOMPARE(shown.style, 0);
    QCOMPARE(shown.caption, QStringLiteral("Virelta for Windows95"));
    // The forced end saves the settings and flushes them once, as an ordinary close does.
    QCOMPARE(f->stored("TEVO_FrameNumber"), QStringLiteral("6"));
    QCOMPARE(f->tp.store.flushes, 1);
}

void tst_FormZorvik::refreshFollowsTheTickCounter()
{
    // 59999 ms is still 59 seconds, since the part of a second is cut off. One millisecond more
    // turns the minute.
    f->tp.tick.now = 59999;
    f->start();
    QCOMPARE(f->label("Label2")->text(), QStringLiteral("00時間00分59秒"));
    f->tp.tick.now = 60000;
    f->timerWithInterval(UptimeClock::refreshIntervalMs)->setInterval(5);
    QTRY_COMPARE(f->label("Label2")->text(), QStringLiteral("00時間01分00秒"));
}

void tst_FormZorvik::largeUptimeFont_data()
{
    QTest::addColumn<quint32>("tick");
    QTest::addColumn<double>("afterStartup");
    QTest::addColumn<double>("afterRefresh");

    // 3599999999 ms is one millisecond short of 1000 hours, the last value before the hours need a
    // fourth digit.
    QTest::newRow("999 hours") << 3599999999u << 12.0 << 12.0;
    QTest::newRow("1000 hours") << 3600000000u << 12.0 << 10.0;
}

void tst_FormZorvik::largeUptimeFont()
{
    QFETCH(quint32, tick);
    QFETCH(double, afterStartup);
    QFETCH(double, afterRefresh);

    f->tp.tick.now = tick;
    f->start();
    // The startup refresh leaves the font alone; only the timer's refresh applies the rule.
    QCOMPARE(f->label("Label2")->font().pointSizeF(), afterStartup);
    QTimer *refresh = f->timerWithInterval(UptimeClock::refreshIntervalMs);
    refresh->setInterval(5);
    // The counter read again: a refresh has run.
    const qint64 reads = f->tp.tick.reads;
    // The wait handles events between its checks, so a refresh that has read the counter has also
    // finished by the time the font is compared.
    QTRY_VERIFY(f->tp.tick.reads > reads);
    QCOMPARE(f->label("Label2")->font().pointSizeF(), afterRefresh);
}

void tst_FormZorvik::uptimeTextFitsItsPanel_data()
{
    QTest::addColumn<quint32>("tick");
    QTest::addColumn<QString>("family");

    const quint32 twoDigitHours = (99 * 3600 + 59 * 60 + 59) * 1000u;
    QTest::newRow("two-digit hours") << twoDigitHours << QString();
    QTest::newRow("1000 hours, in the smaller font") << 3600000000u << QString();
    // Each face the family falls back to that this system has, as on a system without the
    // ones before it.
    const QStringList installed = QFontDatabase::families();
    // Qt keeps the substitutes in lower case.
    for (const QString &substitute : QFont::substitutes(uptimeFamily)) {
        for (const QString &family : installed) {
            if (family.compare(substitute, Qt::CaseInsensitive) == 0)
                QTest::newRow(qPrintable(family)) << twoDigitHours << family;
        }
    }
}

// Whatever face the system gives for the family the time asks for (the IPA faces on Linux and
// under Wine, Windows' own with or without its Japanese fonts), the time keeps a margin on
// each side of its panel.
void tst_FormZorvik::uptimeTextFitsItsPanel()
{
    QFETCH(quint32, tick);
    QFETCH(QString, family);
    // The margin the time keeps on each side of its panel, in pixels.
    constexpr qreal panelMargin = 5;
    if (QFontDatabase::families().isEmpty())
        QSKIP("this platform has no fonts (the offscreen one on Windows): the Windows build runs this on its own");

    f->tp.tick.now = tick;
    f->start();
    QTimer *refresh = f->timerWithInterval(UptimeClock::refreshIntervalMs);
    refresh->setInterval(5);
    const qint64 reads = f->tp.tick.reads;
    QTRY_VERIFY(f->tp.tick.reads > reads);
    QLabel *label = f->label("Label2");
    QFont font = label->font();
    if (!family.isEmpty())
        font.setFamilies({family});
    const qreal width = QFontMetricsF(font).horizontalAdvance(label->text());
    const QString face = QFontInfo(font).family();
    qInfo("%s in %s at %g pt: %.1f px of %d", qUtf8Printable(label->text()), qUtf8Printable(face),
          font.pointSizeF(), width, label->width());
    QVERIFY2(width <= label->width() - 2 * panelMargin,
             qPrintable(QStringLiteral("%1 px in %2, the panel is %3 px").arg(width).arg(face).arg(label->width())));
}

void tst_FormZorvik::dragFollowsThePointerWithoutWindowManager()
{
    FormZorvik &form = f->start();
    form.move(100, 100);
    QWidget *panel = f->label("Label1");
    // The offscreen platform has no window manager to move the window, like bare Xvfb.
    for (int round = 0; round < 2; ++round) {
        // The second round starts where the first ended, so an offset left over from an earlier
        // drag would show.
        const QPoint start = form.pos();
        QTest::mousePress(panel, Qt::LeftButton, {}, QPoint(10, 10));
        // The move is built by hand to carry the held left button and a global position. From (10,
        // 10) to (40, 30) the pointer travels (30, 20), and the window must travel as far.
        QMouseEvent move(QEvent::MouseMove, QPointF(40, 30), panel->mapToGlobal(QPointF(40, 30)),
                         Qt::NoButton, Qt::LeftButton, {});
        QApplication::sendEvent(panel, &move);
        // The panel has moved by now, so this local point lies further right and down on the
        // screen. A release that moved the window again would fail the check below.
        QTest::mouseRelease(panel, Qt::LeftButton, {}, QPoint(40, 30));
        QCOMPARE(form.pos(), start + QPoint(30, 20));
    }
    // Pressing and dragging with the left button must not raise the exit question, which belongs
    // to the right button.
    QVERIFY(f->tp.messageBox.shown.isEmpty());
}

void tst_FormZorvik::timeIsReadableByScreenReaders()
{
    f->tp.tick.now = 7000;
    f->start();
    // The toolkit keeps the interface in its own cache, so the test does not delete it.
    QAccessibleInterface *label = QAccessible::queryAccessibleInterface(f->label("Label2"));
    QVERIFY(label);
    QCOMPARE(label->text(QAccessible::Name), QStringLiteral("00時間00分07秒"));
    // A picture has no text to offer, so a screen reader depends on a name given to it.
    QAccessibleInterface *pin = QAccessible::queryAccessibleInterface(f->image("Image5"));
    QVERIFY(pin);
    QCOMPARE(pin->text(QAccessible::Name), QStringLiteral("常に手前に表示"));
}

QTEST_MAIN(tst_FormZorvik)
#include "tst_formzorvik.moc"
