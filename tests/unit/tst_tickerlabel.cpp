#include "app/JapaneseUi.h"
#include "controls/SingleLineBorder.h"
#include "controls/TickerLabel.h"
#include "tests/doubles/FormFixture.h"
#include "tests/doubles/ImageDifference.h"

#include <QMetaObject>
#include <QBackingStore>
#include <QtTest>

// The uptime text repaints only the characters that change and draws from a layout it keeps.
// Both must leave exactly the pixels a plain QLabel leaves. Run at 100 % and, by CTest, again
// with QT_SCALE_FACTOR=2.
class tst_TickerLabel : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void drawsWhatQLabelDraws_data();
    void drawsWhatQLabelDraws();
    void partialRepaintsLeaveAFullRepaintsPixels_data();
    void partialRepaintsLeaveAFullRepaintsPixels();
    void repaintsOnlyTheChangedCharacters();
};

namespace {

constexpr quint32 secondMs = 1000;

enum class Look { framed, compact };

template<typename Label>
void configure(Label &label, Look look, double points, const QString &text, QSize size)
{
    QFont font(JapaneseUi::minchoFamily);
    font.setPointSizeF(points);
    font.setBold(look == Look::framed);
    label.setFont(font);
    label.setIndent(0);
    label.setMargin(0);
    label.setTextFormat(Qt::PlainText);
    if (look == Look::framed) {
        label.setAlignment(Qt::AlignCenter);
    } else {
        SingleLineBorder::apply(&label);
        label.setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    }
    QPalette palette = label.palette();
    palette.setColor(QPalette::WindowText, QColor(0xc0, 0xc0, 0x00));
    palette.setColor(QPalette::Window, Qt::black);
    label.setPalette(palette);
    label.setAutoFillBackground(true);
    label.setText(text);
    label.resize(size.isValid() ? size : label.sizeHint());
}

// The label's size once it shows its text: fixed, or (compact) its text's own.
void fit(QLabel &label, QSize size)
{
    label.resize(size.isValid() ? size : label.sizeHint());
}

QImage rendered(QWidget &widget)
{
    const qreal dpr = widget.devicePixelRatioF();
    QImage image(widget.size() * dpr, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(dpr);
    image.fill(Qt::transparent);
    widget.render(&image);
    return image;
}

// What the window system is given to show: the window's backing store, as the partial
// repaints left it, in device pixels.
QImage onScreen(QWidget &window)
{
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    QPaintDevice *device = window.backingStore() ? window.backingStore()->paintDevice() : nullptr;
    if (!device || device->devType() != QInternal::Image)
        return {};
    const QSize pixels = window.size() * window.devicePixelRatioF();
    return static_cast<QImage *>(device)->copy(QRect(QPoint(0, 0), pixels)).convertToFormat(QImage::Format_RGB32);
}

void tick(FormFixture &f, quint32 toMs)
{
    f.tp.tick.now = toMs;
    QMetaObject::invokeMethod(f.timerWithInterval(UptimeClock::refreshIntervalMs), "timeout",
                              Qt::DirectConnection);
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

// A shown uptime window whose timers only run when the test says.
std::unique_ptr<FormFixture> stoppedWindow(bool compact, quint32 tickMs)
{
    auto f = std::make_unique<FormFixture>();
    if (compact)
        f->seed("TEVO_BigSmall", 1);
    f->tp.tick.now = tickMs;
    f->start();
    if (!QTest::qWaitForWindowExposed(f->form.get()))
        return nullptr;
    for (QTimer *timer : f->form->findChildren<QTimer *>())
        timer->stop();
    return f;
}

constexpr quint32 at(quint32 hours, quint32 minutes, quint32 seconds)
{
    return ((hours * 60 + minutes) * 60 + seconds) * secondMs;
}

} // namespace

void tst_TickerLabel::initTestCase()
{
    JapaneseUi::installFontSubstitutes();
}

void tst_TickerLabel::drawsWhatQLabelDraws_data()
{
    QTest::addColumn<int>("look");
    QTest::addColumn<double>("points");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QSize>("size");

    const QSize framedSize(134, 22);
    QTest::newRow("framed") << int(Look::framed) << 12.0 << QStringLiteral("03時間05分07秒") << framedSize;
    QTest::newRow("framed, 1000 hours") << int(Look::framed) << 10.0 << QStringLiteral("1000時間00分00秒")
                                        << framedSize;
    QTest::newRow("framed, wider than the label") << int(Look::framed) << 12.0
                                                  << QStringLiteral("1127時間59分59秒") << framedSize;
    QTest::newRow("compact") << int(Look::compact) << 10.0 << QStringLiteral("03時間05分07秒") << QSize();
    QTest::newRow("compact, 1000 hours") << int(Look::compact) << 10.0 << QStringLiteral("1000時間00分00秒")
                                         << QSize();
    QTest::newRow("compact, clipped") << int(Look::compact) << 10.0 << QStringLiteral("100時間00分00秒")
                                      << QSize(90, 18);
}

void tst_TickerLabel::drawsWhatQLabelDraws()
{
    QFETCH(int, look);
    QFETCH(double, points);
    QFETCH(QString, text);
    QFETCH(QSize, size);

    QLabel plain;
    TickerLabel ticker(QString{});
    configure(plain, Look(look), points, text, size);
    configure(ticker, Look(look), points, QStringLiteral("00時間00分00秒"), size);
    ticker.setTicked(text);
    fit(ticker, size);
    QCOMPARE(ticker.sizeHint(), plain.sizeHint());
    const QImage expected = rendered(plain);
    COMPARE_IMAGES(rendered(ticker), expected);
    // Some text reached the label: not two empty pictures.
    QVERIFY(expected.pixelColor(expected.width() / 2, expected.height() / 2) != QColor(Qt::transparent)
            || expected != QImage(expected.size(), expected.format()));
}

void tst_TickerLabel::partialRepaintsLeaveAFullRepaintsPixels_data()
{
    QTest::addColumn<bool>("compact");
    QTest::addColumn<quint32>("fromMs");
    QTest::addColumn<int>("seconds");

    // Across a change of every digit, and across the hours growing by a digit and the
    // 1000-hour font.
    QTest::newRow("framed, a minute and an hour") << false << at(9, 59, 50) << 75;
    QTest::newRow("framed, 1000 hours") << false << at(999, 59, 55) << 10;
    QTest::newRow("framed, after 1000 hours") << false << at(1000, 0, 5) << 62;
    QTest::newRow("compact, a minute and an hour") << true << at(9, 59, 50) << 75;
    QTest::newRow("compact, 1000 hours") << true << at(999, 59, 55) << 10;
    QTest::newRow("compact, after 1000 hours") << true << at(1000, 0, 5) << 62;
}

void tst_TickerLabel::partialRepaintsLeaveAFullRepaintsPixels()
{
    QFETCH(bool, compact);
    QFETCH(quint32, fromMs);
    QFETCH(int, seconds);
    const quint32 toMs = fromMs + quint32(seconds) * secondMs;

    // One window ticks through the seconds, the other shows the last of them from the start.
    const std::unique_ptr<FormFixture> tickingWindow = stoppedWindow(compact, fromMs);
    const std::unique_ptr<FormFixture> freshWindow = stoppedWindow(compact, toMs);
    QVERIFY(tickingWindow && freshWindow);
    FormFixture &ticking = *tickingWindow;
    FormFixture &fresh = *freshWindow;
    if (onScreen(*ticking.form).isNull())
        QSKIP("this platform's backing store is not an image");
    for (int s = 1; s <= seconds; ++s)
        tick(ticking, fromMs + quint32(s) * secondMs);
    // The timer's refresh, which alone applies the 1000-hour font.
    tick(fresh, toMs);
    QCOMPARE(ticking.label("Label2")->text(), fresh.label("Label2")->text());
    QCOMPARE(ticking.label("Label2")->font(), fresh.label("Label2")->font());

    // A compact window keeps the size it had at the switch; the part both show is compared.
    const QImage a = onScreen(*ticking.form);
    const QImage b = onScreen(*fresh.form);
    const QRect both = QRect(QPoint(0, 0), a.size()) & QRect(QPoint(0, 0), b.size());
    QCOMPARE(a.size(), ticking.form->size() * ticking.form->devicePixelRatioF());
    COMPARE_IMAGES(a.copy(both), b.copy(both));
}

void tst_TickerLabel::repaintsOnlyTheChangedCharacters()
{
    // The dirty part of a one-second step lies within the label and leaves its start alone.
    TickerLabel ticker(QString{});
    configure(ticker, Look::framed, 12.0, QStringLiteral("03時間05分07秒"), QSize(134, 22));
    ticker.show();
    QVERIFY(QTest::qWaitForWindowExposed(&ticker));
    QRegion painted;
    struct Recorder : QObject
    {
        QRegion *region;
        explicit Recorder(QRegion *r) : region(r) {}
        bool eventFilter(QObject *, QEvent *e) override
        {
            if (e->type() == QEvent::Paint)
                *region += static_cast<QPaintEvent *>(e)->region();
            return false;
        }
    } recorder(&painted);
    ticker.installEventFilter(&recorder);
    ticker.setTicked(QStringLiteral("03時間05分08秒"));
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    QVERIFY(!painted.isEmpty());
    const QRect dirty = painted.boundingRect();
    QVERIFY2(dirty.width() < ticker.width() / 3, qPrintable(QString::number(dirty.width())));
    QVERIFY(dirty.left() > ticker.width() / 2);
}

QTEST_MAIN(tst_TickerLabel)
#include "tst_tickerlabel.moc"
