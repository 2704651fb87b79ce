#include "controls/DigitCells.h"

#include <algorithm>
#include <set>

namespace {

// As they are: no scaling for a picture's pixel ratio, no blending.
void copyPixels(const QImage &from, const QRect &area, QImage &to, const QPoint &at)
{
    for (int y = 0; y < area.height(); ++y) {
        const uchar *source = from.constScanLine(area.y() + y) + area.x() * 4;
        std::copy(source, source + area.width() * 4, to.scanLine(at.y() + y) + at.x() * 4);
    }
}

// Whether the two pictures differ outside the columns [left, right).
bool differOutside(const QImage &a, const QImage &b, int left, int right)
{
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
    const int places = int(reach.size());
    const QImage asDrawn = draw(QList<int>(places, -1));
    const QImage::Format format = asDrawn.format();
    if (places == 0 || asDrawn.isNull()
        || (format != QImage::Format_RGB32 && format != QImage::Format_ARGB32_Premultiplied))
        return std::nullopt;
    const int width = asDrawn.width();
    const int height = asDrawn.height();

    // Cut the line where a place's reach begins or ends; each piece is decided by the places
    // that reach it.
    std::set<int> cuts{0, width};
    for (const auto &[left, right] : reach) {
        if (left < 0 || right > width || left >= right)
            return std::nullopt;
        cuts.insert(left);
        cuts.insert(right);
    }
    DigitCells cells;
    for (auto it = cuts.begin(); std::next(it) != cuts.end(); ++it) {
        const int left = *it, right = *std::next(it);
        QList<int> by;
        for (int p = 0; p < places; ++p) {
            if (reach[p].first <= left && right <= reach[p].second)
                by.append(p);
        }
        if (by.size() > 2)
            return std::nullopt;
        if (by.isEmpty())
            continue;
        Column column{QRect(left, 0, right - left, height), by.front(), by.size() > 1 ? by.back() : -1, 0};
        Column *last = cells.m_columns.isEmpty() ? nullptr : &cells.m_columns.last();
        if (last && last->first == column.first && last->second == column.second
            && last->area.right() + 1 == left)
            last->area.setRight(right - 1);
        else
            cells.m_columns.append(column);
    }

    // Each column's cells, one for each digit of its place or each pair of its two places'.
    int pictureWidth = width;
    int top = height;
    for (Column &column : cells.m_columns) {
        column.top = top;
        top += height;
        const int count = column.second < 0 ? digitCount : digitCount * digitCount;
        pictureWidth = std::max(pictureWidth, column.area.width() * count);
    }
    cells.m_line = QRect(0, 0, width, height);
    cells.m_picture = QImage(pictureWidth, top, format);
    cells.m_picture.fill(0);
    copyPixels(asDrawn, cells.m_line, cells.m_picture, QPoint(0, 0));

    // One drawing at a time: each is checked and its cells taken at once.
    for (int p = 0; p < places; ++p) {
        for (int d = 0; d < digitCount; ++d) {
            QList<int> digits(places, -1);
            digits[p] = d;
            const QImage drawn = draw(digits);
            // A place's digits must change nothing it is said not to reach.
            if (drawn.size() != asDrawn.size() || drawn.format() != format
                || differOutside(drawn, asDrawn, reach[p].first, reach[p].second))
                return std::nullopt;
            for (const Column &column : std::as_const(cells.m_columns)) {
                if (column.first == p && column.second < 0)
                    copyPixels(drawn, column.area, cells.m_picture, cells.cell(column, d).topLeft());
            }
        }
    }
    for (const Column &column : std::as_const(cells.m_columns)) {
        if (column.second < 0)
            continue;
        for (int d = 0; d < digitCount; ++d) {
            for (int e = 0; e < digitCount; ++e) {
                QList<int> digits(places, -1);
                digits[column.first] = d;
                digits[column.second] = e;
                const QImage drawn = draw(digits);
                if (drawn.size() != asDrawn.size() || drawn.format() != format)
                    return std::nullopt;
                copyPixels(drawn, column.area, cells.m_picture, cells.cell(column, d, e).topLeft());
            }
        }
    }
    return cells;
}

QRect DigitCells::cell(const Column &column, int first, int second) const
{
    const int index = column.second < 0 ? first : first * digitCount + second;
    return QRect(QPoint(index * column.area.width(), column.top), column.area.size());
}
