#pragma once

#include <QImage>
#include <QList>
#include <QRect>

#include <functional>
#include <optional>

// Where the digit places of a drawn line lie, and one picture from which the line with any
// digits can be shown: made from the line as the toolkit draws it with each place showing each
// digit, so what is shown is what the toolkit draws, pixel for pixel. The line is cut into
// columns by which places can reach them; a column that two neighbours' digits both reach (the
// edge pixels of their glyphs) is drawn for each pair of digits. It holds only where what each
// place reaches is known (and then checked against its pictures) and no column is reached by
// more than two.
class DigitCells
{
public:
    static constexpr int digitCount = 10;

    // For the digit each place shows (-1 where it keeps the drawn one), the line drawn so.
    using Draw = std::function<QImage(const QList<int> &digits)>;

    // reach[p]: the columns (device pixels) place p's digits can reach in the line.
    static std::optional<DigitCells> find(const QList<std::pair<int, int>> &reach, const Draw &draw);

    // The line as drawn at the top, under it each column's cells side by side.
    const QImage &picture() const { return m_picture; }
    QImage takePicture() { return std::move(m_picture); }
    // Where the line lies in the picture.
    QRect line() const { return m_line; }

    // A run of columns that one place, or two, decide.
    struct Column
    {
        QRect area; // in the line
        int first = -1; // its places
        int second = -1;
        int top = 0; // where its cells start in the picture
    };
    const QList<Column> &columns() const { return m_columns; }
    // Where in the picture the column shows these digits: its first place's, and its second's
    // where it has two.
    QRect cell(const Column &column, int first, int second = -1) const;

private:
    // The steps of find(), in order.
    bool cutIntoColumns(const QList<std::pair<int, int>> &reach, QSize lineSize);
    void layOutPicture(const QImage &asDrawn);
    bool drawPlaceCells(const QList<std::pair<int, int>> &reach, const Draw &draw, const QImage &asDrawn);
    bool drawPairCells(qsizetype places, const Draw &draw, const QImage &asDrawn);

    QImage m_picture;
    QRect m_line;
    QList<Column> m_columns;
};
