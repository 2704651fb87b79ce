/*
 * Builds one picture holding a drawn line and, below it, ready-made cells for its digits, by
 * calling the caller's draw function once per digit or digit pair and copying out the pixels.
 * find() runs the steps in order: the columns must be cut before the picture can be sized, and the
 * picture must exist before cells are copied into it. A step that fails makes find() return
 * nothing, and the half-built object is dropped.
 */
#include "controls/DigitCells.h"

#include <algorithm>
#include <set>

namespace {

// As they are: no scaling for a picture's pixel ratio, no blending.
void copyPixels(const QImage &from, const QRect &area, QImage &to, const QPoint &at)
{
    // Four bytes a pixel holds because find() admits two 32-bit formats and later drawings must
    // match the first one's format. Both areas must lie inside their pictures; nothing here clips.
    for (int y = 0; y < area.height(); ++y) {
        const uchar *source = from.constScanLine(area.y() + y) + area.x() * 4;
        std::copy(source, source + area.width() * 4, to.scanLine(at.y() + y) + at.x() * 4);
    }
}

// Whether the two pictures differ outside the columns [left, right).
bool differOutside(const QImage &a, const QImage &b, int left, int right)
{
    // Reads b by a's size, so the caller compares sizes first.
    for (int y = 0; y < a.height(); ++y) {
        const auto *p = reinterpret_cast<const QRgb *>(a.constScanLine(y));
        const auto *q = reinterpret_cast<const QRgb *>(b.constScanLine(y));
        if (!std::equal(p, p + left, q) || !std::equal(p + right, p + a.width(), q + right))
            return true;
    }
    return false;
}

} // namespace

std::optional<DigitCells> DigitCells::find(const QList<std::pair<int, int>> &reach, const Draw &draw)
{
    // All places at -1 give the reference drawing, against which each later one is compared in
    // size and format.
    const QImage asDrawn = draw(QList<int>(reach.size(), -1));
    const QImage::Format format = asDrawn.format();
    if (reach.isEmpty() || asDrawn.isNull()
        || (format != QImage::Format_RGB32 && format != QImage::Format_ARGB32_Premultiplied))
        return std::nullopt;
    DigitCells cells;
    if (!cells.cutIntoColumns(reach, asDrawn.size()))
        return std::nullopt;
    cells.layOutPicture(asDrawn);
    if (!cells.drawPlaceCells(reach, draw, asDrawn) || !cells.drawPairCells(reach.size(), draw, asDrawn))
        return std::nullopt;
    return cells;
}

bool DigitCells::cutIntoColumns(const QList<std::pair<int, int>> &reach, QSize lineSize)
{
    // Cut the line where a place's reach begins or ends; each piece is decided by the places
    // that reach it.
    std::set<int> cuts{0, lineSize.width()};
    for (const auto &[left, right] : reach) {
        if (left < 0 || right > lineSize.width() || left >= right)
            return false;
        cuts.insert(left);
        cuts.insert(right);
    }
    for (auto it = cuts.begin(); std::next(it) != cuts.end(); ++it) {
        const int left = *it, right = *std::next(it);
        QList<int> by;
        for (int p = 0; p < reach.size(); ++p) {
            if (reach[p].first <= left && right <= reach[p].second)
                by.append(p);
        }
        if (by.size() > 2)
            return false;
        if (by.isEmpty())
            continue;
        // Places were appended in rising order, so first is the lower index; second stays -1 for a
        // column with one place, which the later steps test for.
        Column column{QRect(left, 0, right - left, lineSize.height()), by.front(), by.size() > 1 ? by.back() : -1, 0};
        Column *last = m_columns.isEmpty() ? nullptr : &m_columns.last();
        if (last && last->first == column.first && last->second == column.second && last->area.right() + 1 == left)
            last->area.setRight(right - 1);
        else
            m_columns.append(column);
    }
    return true;
}

void DigitCells::layOutPicture(const QImage &asDrawn)
{
    // The line at the top; under it each column's cells, one for each digit of its place or
    // each pair of its two places'.
    const int height = asDrawn.height();
    int pictureWidth = asDrawn.width();
    int top = height;
    for (Column &column : m_columns) {
        column.top = top;
        top += height;
        const int count = column.second < 0 ? digitCount : digitCount * digitCount;
        pictureWidth = std::max(pictureWidth, column.area.width() * count);
    }
    m_line = asDrawn.rect();
    m_picture = QImage(pictureWidth, top, asDrawn.format());
    m_picture.fill(0);
    copyPixels(asDrawn, m_line, m_picture, QPoint(0, 0));
}

bool DigitCells::drawPlaceCells(const QList<std::pair<int, int>> &reach, const Draw &draw, const QImage &asDrawn)
{
    // One drawing at a time: each is checked and its cells taken at once.
    for (int p = 0; p < reach.size(); ++p) {
        for (int d = 0; d < digitCount; ++d) {
            QList<int> digits(reach.size(), -1);
            digits[p] = d;
            const QImage drawn = draw(digits);
            // A place's digits must change nothing it is said not to reach.
            if (drawn.size() != asDrawn.size() || drawn.format() != asDrawn.format()
                || differOutside(drawn, asDrawn, reach[p].first, reach[p].second))
                return false;
            for (const Column &column : std::as_const(m_columns)) {
                // Shared columns are left to drawPairCells, since their pixels depend on two
                // digits at once.
                if (column.first == p && column.second < 0)
                    copyPixels(drawn, column.area, m_picture, cell(column, d).topLeft());
            }
        }
    }
    return true;
}

bool DigitCells::drawPairCells(qsizetype places, const Draw &draw, const QImage &asDrawn)
{
    // A hundred drawings for each shared column, with the other places left at -1.
    for (const Column &column : std::as_const(m_columns)) {
        if (column.second < 0)
            continue;
        for (int d = 0; d < digitCount; ++d) {
            for (int e = 0; e < digitCount; ++e) {
                QList<int> digits(places, -1);
                digits[column.first] = d;
                digits[column.second] = e;
                const QImage drawn = draw(digits);
                if (drawn.size() != asDrawn.size() || drawn.format() != asDrawn.format())
                    return false;
                copyPixels(drawn, column.area, m_picture, cell(column, d, e).topLeft());
            }
        }
    }
    return true;
}

QRect DigitCells::cell(const Column &column, int first, int second) const
{
    // Must match the cell counts in layOutPicture. In a shared column 2 wide, digits 3 and 7 give
    // index 37, so the cell starts at x = 74; in a column with one place, second is ignored.
    const int index = column.second < 0 ? first : first * digitCount + second;
    return QRect(QPoint(index * column.area.width(), column.top), column.area.size());
}
