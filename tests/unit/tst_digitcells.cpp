#include "controls/DigitCells.h"
#include "tests/doubles/ImageDifference.h"

#include <QtTest>

// Lines drawn by a stand-in for the toolkit: each place paints its digit into the columns it
// says it reaches (or, for a faulty one, beyond), adding to what a neighbour painted there, so a
// column two places reach depends on both digits.
namespace {

constexpr int lineWidth = 40;
constexpr int lineHeight = 6;
const QList<int> keptDigits{7, 3, 0};

struct Painter
{
    QList<std::pair<int, int>> paints; // the columns each place really paints
    int calls = 0;

    QImage operator()(const QList<int> &digitAt)
    {
        ++calls;
        QImage image(lineWidth, lineHeight, QImage::Format_RGB32);
        image.fill(qRgb(10, 20, 30));
        for (int p = 0; p < paints.size(); ++p) {
            const int digit = digitAt.value(p, -1) < 0 ? keptDigits.at(p) : digitAt.at(p);
            for (int x = paints[p].first; x < paints[p].second; ++x) {
                for (int y = 0; y < lineHeight; ++y) {
                    const QRgb old = image.pixel(x, y);
                    image.setPixel(x, y, qRgb((qRed(old) + 23 * digit + 7 * x + y) % 256, qGreen(old), qBlue(old)));
                }
            }
        }
        return image;
    }
};

// The line as the cells show it for these digits: the line as drawn, each column's cell over it.
QImage shown(const DigitCells &cells, const QList<int> &digitAt)
{
    QImage line = cells.picture().copy(cells.line());
    for (const DigitCells::Column &column : cells.columns()) {
        const int second = column.second >= 0 ? digitAt.at(column.second) : -1;
        const QImage cell = cells.picture().copy(cells.cell(column, digitAt.at(column.first), second));
        for (int y = 0; y < cell.height(); ++y) {
            for (int x = 0; x < cell.width(); ++x)
                line.setPixel(column.area.x() + x, column.area.y() + y, cell.pixel(x, y));
        }
    }
    return line;
}

} // namespace

class tst_DigitCells : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void showsTheLineAsDrawnForAnyDigits_data();
    void showsTheLineAsDrawnForAnyDigits();
    void refusesWhatItCannotShowExactly_data();
    void refusesWhatItCannotShowExactly();
};

using Reach = QList<std::pair<int, int>>;

void tst_DigitCells::showsTheLineAsDrawnForAnyDigits_data()
{
    QTest::addColumn<Reach>("reach");
    QTest::addColumn<int>("pairColumns");
    QTest::newRow("apart") << Reach{{2, 8}, {12, 18}, {30, 36}} << 0;
    // The edge pixel two neighbours' glyphs both touch, as at a fractional boundary.
    QTest::newRow("sharing a column") << Reach{{2, 9}, {8, 15}, {30, 36}} << 1;
    QTest::newRow("each sharing with the next") << Reach{{2, 9}, {8, 15}, {14, 20}} << 2;
    QTest::newRow("at both ends of the line") << Reach{{0, 6}, {12, 18}, {34, 40}} << 0;
}

void tst_DigitCells::showsTheLineAsDrawnForAnyDigits()
{
    QFETCH(Reach, reach);
    QFETCH(int, pairColumns);
    Painter painter{reach};
    const std::optional<DigitCells> cells = DigitCells::find(reach, std::ref(painter));
    QVERIFY(cells);
    QCOMPARE(int(std::count_if(cells->columns().begin(), cells->columns().end(),
                               [](const DigitCells::Column &c) { return c.second >= 0; })),
             pairColumns);
    // Every digit at every place, against the stand-in drawing the same.
    for (int d = 0; d < DigitCells::digitCount; ++d) {
        for (const QList<int> &digits : {QList<int>{d, d, d}, QList<int>{d, 9 - d, (d * 3) % 10},
                                         QList<int>{(d + 1) % 10, d, 9 - d}}) {
            COMPARE_IMAGES(shown(*cells, digits), painter(digits));
        }
    }
}

void tst_DigitCells::refusesWhatItCannotShowExactly_data()
{
    QTest::addColumn<Reach>("reach");
    QTest::addColumn<Reach>("paints");
    QTest::newRow("a digit drawn beyond its reach") << Reach{{2, 8}, {12, 18}, {30, 36}}
                                                    << Reach{{2, 10}, {12, 18}, {30, 36}};
    QTest::newRow("three places in one column") << Reach{{2, 12}, {8, 15}, {10, 20}}
                                                 << Reach{{2, 12}, {8, 15}, {10, 20}};
    QTest::newRow("a reach outside the line") << Reach{{2, 8}, {12, 18}, {36, 44}}
                                              << Reach{{2, 8}, {12, 18}, {36, 40}};
    QTest::newRow("no places") << Reach{} << Reach{};
}

void tst_DigitCells::refusesWhatItCannotShowExactly()
{
    QFETCH(Reach, reach);
    QFETCH(Reach, paints);
    Painter painter{paints};
    QVERIFY(!DigitCells::find(reach, std::ref(painter)));
}

QTEST_MAIN(tst_DigitCells)
#include "tst_digitcells.moc"
