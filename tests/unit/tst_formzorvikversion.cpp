/*
 * Checks the modal about box while it is up: its place on the screen, colours, stacking, window
 * flags, border, and the keys that close it. The call that shows the box blocks, so a zero timer
 * is queued first; it fires inside the box's own event loop, copies out what the test needs and
 * clicks OK, and the test compares the copies afterwards. Each data row gets a new platform double
 * and owner window, so screens set or calls counted in one row do not reach the next.
 */
#include "about/FormZorvikVersion.h"
#include "tests/doubles/FormFixture.h"
#include "tests/doubles/TestPlatform.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include <functional>
#include <memory>

// The about box over the test doubles. The box is modal: each test looks at it from a timer
// while it is shown, then closes it with its OK button.
class tst_FormZorvikVersion : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls init and cleanup around every data row, not just around each test function.
    void init();
    void cleanup();

    void centredOnTheScreen_data();
    void centredOnTheScreen();
    void colouredFromTheUptimeWindow_data();
    void colouredFromTheUptimeWindow();
    void frontToBack_data();
    void frontToBack();
    void borderlessModalChildOfTheOwner();
    void onlyOkCloses_data();
    void onlyOkCloses();
    void panelBorderedAsTheUptimeWindows();

private:
    // Shows the box and runs `look` on it while it is up; false if OK did not close it.
    bool showAbout(ColorRef::Value panel, ColorRef::Value text, const std::function<void(QDialog *)> &look);

    std::unique_ptr<TestPlatform> m_tp;
    std::unique_ptr<QWidget> m_owner;
};

namespace {

// Longer than the five seconds qWaitForWindowActive waits by default in onlyOkCloses, so that wait
// can run out before the safety timer closes the box.
constexpr int safetyTimeoutMs = 10000;

// Finds a control by object name at any depth below the box; a control renamed in the form must be
// renamed in the tests too, or this gives null.
template<typename T>
T *child(QWidget *box, const char *name)
{
    return box->findChild<T *>(QString::fromLatin1(name));
}

QColor foreground(QWidget *box, const char *label)
{
    return child<QLabel>(box, label)->palette().color(QPalette::WindowText);
}

} // namespace

void tst_FormZorvikVersion::init()
{
    m_tp = std::make_unique<TestPlatform>();
    m_owner = std::make_unique<QWidget>();
    m_owner->show();
}

void tst_FormZorvikVersion::cleanup()
{
    // The owner goes first, and a box still parented to it goes with it, while the platform double
    // handed to that box still exists.
    m_owner.reset();
    m_tp.reset();
}

// Gives a bool because QVERIFY leaves only the function it stands in: the caller wraps the result
// and so ends the whole test. For the same reason `look` should copy values out rather than
// compare them inside the callback.
bool tst_FormZorvikVersion::showAbout(ColorRef::Value panel, ColorRef::Value text,
                                      const std::function<void(QDialog *)> &look)
{
    bool looked = false;
    // Capturing locals by reference works because the blocking call below is made from this same
    // frame. If no modal dialog is up when the timer fires, `looked` stays false and so does the
    // result.
    QTimer::singleShot(0, this, [&] {
        auto *box = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        if (!box)
            return;
        looked = true;
        look(box);
        QTest::mouseClick(child<QPushButton>(box, "Command1"), Qt::LeftButton);
    });
    // Should OK fail to close the box, the test still ends.
    bool timedOut = false;
    // Lives on the stack, so leaving the function stops it and a late timeout cannot close the
    // next row's box.
    QTimer safety;
    safety.setSingleShot(true);
    connect(&safety, &QTimer::timeout, this, [&] {
        timedOut = true;
        if (QWidget *box = QApplication::activeModalWidget())
            box->close();
    });
    safety.start(safetyTimeoutMs);
    FormZorvikVersion::showAbout(m_owner.get(), panel, text, m_tp->platform());
    return looked && !timedOut && !QApplication::activeModalWidget();
}

// Places are worked out in twips, 15 to a pixel. The box is 430 x 186 px, or 6450 x 2790 twips; on
// 1920 x 1080 the left is (28800 - 6450) / 2 = 11175 twips, 745 px, and the top (16200 - 2790) / 2
// = 6705 twips, 447 px.
void tst_FormZorvikVersion::centredOnTheScreen_data()
{
    QTest::addColumn<QList<QRect>>("screens"); // the primary first
    QTest::addColumn<QPoint>("at");

    QTest::newRow("1920 x 1080") << QList<QRect>{{0, 0, 1920, 1080}} << QPoint(745, 447);
    QTest::newRow("1366 x 768") << QList<QRect>{{0, 0, 1366, 768}} << QPoint(468, 291);
    // (20475 - 6450) / 2 = 7012.5 twips, rounded up to 7013: 467.5 px, 468.
    QTest::newRow("odd sizes") << QList<QRect>{{0, 0, 1365, 767}} << QPoint(468, 291);
    // 35175 twips from the left: past 16 bits, still centred.
    QTest::newRow("5120 x 2880") << QList<QRect>{{0, 0, 5120, 2880}} << QPoint(2345, 1347);
    // The place is not clamped to the screen: (6000 - 6450) / 2 = -225 twips, -15 px.
    QTest::newRow("smaller than the box") << QList<QRect>{{0, 0, 400, 150}} << QPoint(-15, -18);
    QTest::newRow("primary to the right of another")
        << QList<QRect>{{1920, 0, 1366, 768}, {0, 0, 1920, 1080}} << QPoint(1920 + 468, 291);
    QTest::newRow("primary left of and below the origin")
        << QList<QRect>{{-1280, 200, 1280, 800}, {0, 0, 1920, 1080}} << QPoint(-1280 + 425, 200 + 307);
}

void tst_FormZorvikVersion::centredOnTheScreen()
{
    QFETCH(QList<QRect>, screens);
    QFETCH(QPoint, at);

    m_tp->screens.screens = screens;
    QRect geometry;
    QVERIFY(showAbout(ColorRef::black, ColorRef::darkYellow, [&](QDialog *box) { geometry = box->frameGeometry(); }));
    QCOMPARE(geometry, QRect(at, QSize(430, 186)));
}

void tst_FormZorvikVersion::colouredFromTheUptimeWindow_data()
{
    QTest::addColumn<int>("panel");
    QTest::addColumn<int>("text");

    QTest::newRow("default colours") << int(ColorRef::black) << int(ColorRef::darkYellow);
    QTest::newRow("changed colours") << int(ColorRef::fromRgb(0, 0, 255)) << int(ColorRef::fromRgb(0, 255, 0));
}

void tst_FormZorvikVersion::colouredFromTheUptimeWindow()
{
    QFETCH(int, panel);
    QFETCH(int, text);

    QColor panelShown;
    QColor title, notice1, notice2, version;
    QFont versionFont;
    QString versionText;
    QVERIFY(showAbout(panel, text, [&](QDialog *box) {
        panelShown = child<QLabel>(box, "Label1")->palette().color(QPalette::Window);
        title = foreground(box, "Label5");
        notice1 = foreground(box, "Label3");
        notice2 = foreground(box, "Label4");
        version = foreground(box, "Label2");
        versionFont = child<QLabel>(box, "Label2")->font();
        versionText = child<QLabel>(box, "Label2")->text();
    }));
    QCOMPARE(panelShown, ColorRef::toColor(panel));
    QCOMPARE(title, ColorRef::toColor(text));
    QCOMPARE(notice1, ColorRef::toColor(text));
    QCOMPARE(notice2, ColorRef::toColor(text));
    // Red in both rows: the text colour passed in does not reach the version label.
    QCOMPARE(version, QColor(Qt::red));
    QCOMPARE(versionText, QStringLiteral("Version 1.1"));
    QVERIFY(versionFont.bold());
    QVERIFY(versionFont.italic());
}

void tst_FormZorvikVersion::frontToBack_data()
{
    QTest::addColumn<QPoint>("point"); // in twips
    QTest::addColumn<QString>("front");

    QTest::newRow("OK over the second notice line") << QPoint(5100, 1950) << "Command1";
    QTest::newRow("title over the panel") << QPoint(3000, 600) << "Label5";
    QTest::newRow("version over the panel") << QPoint(3000, 1300) << "Label2";
    QTest::newRow("second notice line over the first") << QPoint(3000, 1920) << "Label4";
    QTest::newRow("panel over the plate") << QPoint(450, 450) << "Label1";
    QTest::newRow("plate at the edge") << QPoint(100, 100) << "Image1";
}

void tst_FormZorvikVersion::frontToBack()
{
    QFETCH(QPoint, point);
    QFETCH(QString, front);

    QString found;
    // childAt gives the topmost visible child at a point, so its name tells which control lies in
    // front. Dividing by 15 turns twips into pixels, rounded: (3000, 1300) becomes (200, 87).
    QVERIFY(showAbout(ColorRef::black, ColorRef::darkYellow, [&](QDialog *box) {
        if (const QWidget *at = box->childAt(point / 15))
            found = at->objectName();
    }));
    QCOMPARE(found, front);
}

void tst_FormZorvikVersion::borderlessModalChildOfTheOwner()
{
    Qt::WindowFlags flags;
    QWidget *parent = nullptr;
    bool modal = false;
    QVERIFY(showAbout(ColorRef::black, ColorRef::darkYellow, [&](QDialog *box) {
        flags = box->windowFlags();
        parent = box->parentWidget();
        modal = box->isModal();
    }));
    QVERIFY(flags.testFlag(Qt::FramelessWindowHint));
    QCOMPARE(parent, m_owner.get());
    QVERIFY(modal);
    QCOMPARE(m_tp->stacking.taskbarHides, 1);
}

void tst_FormZorvikVersion::onlyOkCloses_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("closes");

    // QDialog closes on Escape by default, so this row fails if the box falls back to that.
    QTest::newRow("Escape") << int(Qt::Key_Escape) << false;
    QTest::newRow("Return") << int(Qt::Key_Return) << true;
    QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << true;
    QTest::newRow("Space") << int(Qt::Key_Space) << true;
}

void tst_FormZorvikVersion::onlyOkCloses()
{
    QFETCH(int, key);
    QFETCH(bool, closes);

    // The key goes where the keyboard sends it: the focused control, the OK button.
    bool openAfterKey = false;
    QString focused;
    QTimer::singleShot(0, this, [&] {
        auto *box = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        // Giving up here leaves `focused` empty, and its comparison at the end fails before the
        // initial false of openAfterKey can pass for a closed box.
        if (!box || !QTest::qWaitForWindowActive(box))
            return;
        QWidget *target = box->focusWidget() ? box->focusWidget() : box;
        focused = target->objectName();
        QTest::keyClick(target, Qt::Key(key));
        openAfterKey = box->isVisible();
        // A box that ignored the key must still be closed, or the blocking showAbout call would
        // not return until the safety timer.
        if (openAfterKey)
            QTest::mouseClick(child<QPushButton>(box, "Command1"), Qt::LeftButton);
    });
    QTimer safety;
    safety.setSingleShot(true);
    connect(&safety, &QTimer::timeout, this, [] {
        if (QWidget *box = QApplication::activeModalWidget())
            box->close();
    });
    safety.start(safetyTimeoutMs);
    FormZorvikVersion::showAbout(m_owner.get(), ColorRef::black, ColorRef::darkYellow, m_tp->platform());

    QCOMPARE(focused, QStringLiteral("Command1"));
    QCOMPARE(openAfterKey, !closes);
    QVERIFY(!QApplication::activeModalWidget());
}

void tst_FormZorvikVersion::panelBorderedAsTheUptimeWindows()
{
    // Both panels carry the same one-pixel border: compared edge by edge, as drawn.
    FormFixture uptime;
    uptime.start();
    uptime.form->show();
    const QImage main = uptime.label("Label1")->grab().toImage();

    QImage about;
    QVERIFY(showAbout(ColorRef::black, ColorRef::darkYellow,
                      [&](QDialog *box) { about = child<QLabel>(box, "Label1")->grab().toImage(); }));

    // Samples the middle of the top, left, bottom and right edges, then one pixel in from the top
    // and from the left. The points follow the image's size, so the two panels need not be equally
    // large.
    const auto edges = [](const QImage &image) {
        const int w = image.width(), h = image.height();
        return QList<QRgb>{image.pixel(w / 2, 0), image.pixel(0, h / 2), image.pixel(w / 2, h - 1),
                           image.pixel(w - 1, h / 2), image.pixel(w / 2, 1), image.pixel(1, h / 2)};
    };
    const QList<QRgb> mainEdges = edges(main);
    QCOMPARE(edges(about), mainEdges);
    // One line: a pixel in from the edge is the panel's own black.
    QCOMPARE(mainEdges[4], qRgb(0, 0, 0));
    // Without a visible edge somewhere, two plain black panels would compare equal and prove
    // nothing about the border.
    QVERIFY(mainEdges[0] != qRgb(0, 0, 0) || mainEdges[2] != qRgb(0, 0, 0));
}

QTEST_MAIN(tst_FormZorvikVersion)
#include "tst_formzorvikversion.moc"
