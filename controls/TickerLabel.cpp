#include "controls/TickerLabel.h"

#include "controls/DigitCells.h"
#include "platform/ServerCanvas.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>
#include <QRawFont>
#include <QStyle>
#include <QTextLine>

#include <QHideEvent>
#include <QMetaObject>

#include <bitset>
#include <cmath>
#include <optional>

namespace {

// A glyph may reach past its advance (a face made bold by thickening, a slanted one, the edge
// of antialiasing): the area repainted reaches this far beyond the changed characters, as a
// share of the line's height.
constexpr qreal overhangPerLineHeight = 0.25;
// As wide as QPainter::drawText lets an unwrapped line be.
constexpr qreal unwrappedLineWidth = 0x01000000;
// How far a glyph's antialiased edge may reach beyond its outline, in device pixels.
constexpr int glyphEdgePixels = 1;
// The most digit places the server's pictures serve (the uptime has eight at most); a line of
// more keeps the toolkit's repaint.
constexpr size_t maxServerPlaces = 16;

// Holds the label's updates while its text is set: QLabel would mark the whole label dirty
// for a change of one digit.
class UpdatesHeld
{
public:
    explicit UpdatesHeld(QWidget *widget)
        : m_widget(widget)
        , m_wasHeld(widget->testAttribute(Qt::WA_UpdatesDisabled))
    {
        m_widget->setAttribute(Qt::WA_UpdatesDisabled, true);
    }
    ~UpdatesHeld() { m_widget->setAttribute(Qt::WA_UpdatesDisabled, m_wasHeld); }
    UpdatesHeld(const UpdatesHeld &) = delete;
    UpdatesHeld &operator=(const UpdatesHeld &) = delete;

private:
    QWidget *m_widget;
    bool m_wasHeld;
};

const QString digits = QStringLiteral("0123456789");

bool isDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// The glyphs of the ten digits, when they are all as wide and no kerning can move them: then a
// digit's glyph can take another's place and nothing else in the line moves.
QList<quint32> interchangeableDigits(const QRawFont &font)
{
    if (!font.isValid() || !font.fontTable("kern").isEmpty() || !font.fontTable("GPOS").isEmpty())
        return {};
    const QList<quint32> glyphs = font.glyphIndexesForString(digits);
    if (glyphs.size() != digits.size() || glyphs.contains(0u))
        return {};
    const QList<QPointF> advances = font.advancesForGlyphIndexes(glyphs);
    for (const QPointF &advance : advances) {
        if (advance != advances.front())
            return {};
    }
    return glyphs;
}

} // namespace

TickerLabel::TickerLabel(const QString &text, QWidget *parent)
    : QLabel(text, parent)
{
    setTextFormat(Qt::PlainText);
}

TickerLabel::~TickerLabel() = default;

bool TickerLabel::drawsItself(const QString &text) const
{
    return textFormat() == Qt::PlainText && !wordWrap() && margin() == 0 && indent() == 0 && !text.isEmpty()
           && !text.contains(QLatin1Char('\n')) && !text.contains(QLatin1Char('&')) && !text.isRightToLeft()
           && layoutDirection() == Qt::LeftToRight && isEnabled();
}

void TickerLabel::setTicked(const QString &text)
{
    if (text == QLabel::text())
        return;
    if (!drawsItself(text) || !drawsItself(QLabel::text())) {
        dropServerDigits();
        m_line.reset();
        setText(text);
        return;
    }
    if (showServerDigits(text))
        return;
    std::unique_ptr<Line> next = withDigits(line(), text);
    if (!next)
        next = layOut(text);
    const QRect area = changedArea(line(), *next);
    {
        const UpdatesHeld held(this);
        setText(text);
    }
    m_line = std::move(next);
    update(area);
}

std::unique_ptr<TickerLabel::Line> TickerLabel::layOut(const QString &text) const
{
    // What QPainter::drawText does for one unwrapped line: the font as the paint device sees
    // it, trailing spaces kept, the line at the top.
    auto line = std::make_unique<Line>();
    line->text = text;
    QTextLayout layout(text, QFont(font(), this));
    QTextOption option;
    option.setTextDirection(Qt::LeftToRight);
    option.setFlags(QTextOption::IncludeTrailingSpaces);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine l = layout.createLine();
    l.setLineWidth(unwrappedLineWidth);
    l.setPosition(QPointF(0, 0));
    line->width = l.naturalTextWidth();
    line->advance = l.horizontalAdvance();
    // Unrounded, as drawText centres it (QTextLine::height() rounds up).
    line->height = l.ascent() + l.descent();
    layout.endLayout();
    line->runs = layout.glyphRuns();
    for (qsizetype i = 0; i <= text.size(); ++i)
        line->x.append(l.cursorToX(int(i)));

    // Each character's glyph, where each has exactly one and it is the font's own for it.
    qsizetype c = 0;
    for (int r = 0; r < line->runs.size(); ++r) {
        const QRawFont font = line->runs[r].rawFont();
        const QList<quint32> glyphs = line->runs[r].glyphIndexes();
        line->digitGlyphs.append(interchangeableDigits(font));
        for (int g = 0; g < glyphs.size(); ++g, ++c) {
            if (c >= text.size() || font.glyphIndexesForString(text.mid(c, 1)) != QList<quint32>{glyphs[g]}) {
                line->glyphOf.clear();
                return line;
            }
            line->glyphOf.append({r, g});
        }
    }
    if (c != text.size())
        line->glyphOf.clear();
    return line;
}

std::unique_ptr<TickerLabel::Line> TickerLabel::withDigits(const Line &from, const QString &text) const
{
    if (from.glyphOf.size() != from.text.size() || text.size() != from.text.size())
        return nullptr;
    auto line = std::make_unique<Line>(from);
    line->text = text;
    QList<QList<quint32>> glyphs;
    for (const QGlyphRun &run : line->runs)
        glyphs.append(run.glyphIndexes());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i) == from.text.at(i))
            continue;
        const auto [r, g] = from.glyphOf[i];
        if (!isDigit(text.at(i)) || !isDigit(from.text.at(i)) || from.digitGlyphs[r].isEmpty())
            return nullptr;
        glyphs[r][g] = from.digitGlyphs[r][text.at(i).unicode() - '0'];
    }
    for (int r = 0; r < line->runs.size(); ++r)
        line->runs[r].setGlyphIndexes(glyphs[r]);
    return line;
}

const TickerLabel::Line &TickerLabel::line() const
{
    // The server's digits leave the line behind the text: it is brought up to it when the
    // toolkit draws, from the glyphs kept where only digits changed.
    const QString text = QLabel::text();
    if (!m_line || m_line->text != text) {
        std::unique_ptr<Line> next = m_line ? withDigits(*m_line, text) : nullptr;
        m_line = next ? std::move(next) : layOut(text);
    }
    return *m_line;
}

QPointF TickerLabel::lineOrigin(const Line &line) const
{
    // Where QPainter::drawText puts the line in the label's contents, for its alignment.
    const QRect r = contentsRect();
    const Qt::Alignment align = QStyle::visualAlignment(Qt::LeftToRight, alignment());
    qreal y = 0;
    if (align & Qt::AlignBottom)
        y = r.height() - line.height;
    else if (align & Qt::AlignVCenter)
        y = (r.height() - line.height) / 2;
    qreal x = 0;
    if (align & Qt::AlignRight)
        x = r.width() - line.advance;
    else if (align & Qt::AlignHCenter)
        x = (r.width() - line.advance) / 2;
    return QPointF(r.x() + x, r.y() + y);
}

QRect TickerLabel::changedArea(const Line &from, const Line &to) const
{
    const QRect contents = contentsRect();
    // A text of another length or width moves (when centred or right-aligned) and is drawn
    // anew as a whole.
    if (from.text.size() != to.text.size() || from.width != to.width || from.height != to.height)
        return contents;
    qsizetype first = 0;
    while (first < from.text.size() && from.text.at(first) == to.text.at(first))
        ++first;
    if (first == from.text.size())
        return {};
    qsizetype end = from.text.size();
    while (from.text.at(end - 1) == to.text.at(end - 1))
        --end;
    const qreal left = std::min(from.x[first], to.x[first]);
    const qreal right = std::max(from.x[end], to.x[end]);
    const qreal overhang = std::ceil(from.height * overhangPerLineHeight);
    const qreal x = lineOrigin(from).x();
    const int x0 = int(std::floor(x + left - overhang));
    const int x1 = int(std::ceil(x + right + overhang));
    return QRect(x0, contents.top(), x1 - x0, contents.height()) & contents;
}

void TickerLabel::paintEvent(QPaintEvent *event)
{
    // Whatever the toolkit repaints here (a new colour, font or text, a look switched) lies
    // under the server's canvas: the digits' pictures are drawn anew from it.
    if (!m_drawing)
        askForServerDigits();
    if (!drawsItself(QLabel::text())) {
        QLabel::paintEvent(event);
        return;
    }
    // As QLabel and the style draw a label's plain text, from the layout kept for it.
    QPainter painter(this);
    drawFrame(&painter);
    const Line &l = m_drawing ? *m_drawing : line();
    const QRect r = contentsRect();
    const QPointF origin = lineOrigin(l);
    const QRectF bounds(origin.x(), origin.y(), l.width, l.height);
    if (!QRectF(r).contains(bounds))
        painter.setClipRect(r, Qt::IntersectClip);
    painter.setPen(QPen(palette().brush(foregroundRole()), painter.pen().widthF()));
    for (const QGlyphRun &run : l.runs)
        painter.drawGlyphRun(origin, run);
}

void TickerLabel::changeEvent(QEvent *event)
{
    // The layout holds the font; a new one is laid out again at the next paint.
    if (event->type() == QEvent::FontChange) {
        m_line.reset();
        dropServerDigits();
    }
    QLabel::changeEvent(event);
}

void TickerLabel::moveEvent(QMoveEvent *event)
{
    // Gone before the window is laid out anew (a look switched), so that the server never
    // moves or exposes the window's pixels around a canvas that no longer fits.
    dropServerDigits();
    QLabel::moveEvent(event);
}

void TickerLabel::resizeEvent(QResizeEvent *event)
{
    dropServerDigits();
    QLabel::resizeEvent(event);
}

void TickerLabel::hideEvent(QHideEvent *event)
{
    // A window shown again is painted again, and the canvas made anew then.
    dropServerDigits();
    QLabel::hideEvent(event);
}

QRect TickerLabel::deviceArea() const
{
    const qreal ratio = window()->devicePixelRatioF();
    return QRect(mapTo(window(), QPoint(0, 0)) * ratio, size() * ratio);
}

bool TickerLabel::coveredByOthers() const
{
    // A canvas would hide a control stacked over the label, and keep a stale picture of it.
    QWidget *top = window();
    const QRect mine(mapTo(top, QPoint(0, 0)), size());
    const QList<QWidget *> all = top->findChildren<QWidget *>();
    for (const QWidget *other : all) {
        if (other == this || other->isWindow() || !other->isVisible() || other->isAncestorOf(this)
            || isAncestorOf(other) || !QRect(other->mapTo(top, QPoint(0, 0)), other->size()).intersects(mine))
            continue;
        // Above, when under the nearest parent the two share its branch comes later.
        const QWidget *a = this;
        while (!a->parentWidget()->isAncestorOf(other))
            a = a->parentWidget();
        const QWidget *b = other;
        while (b->parentWidget() != a->parentWidget())
            b = b->parentWidget();
        const QObjectList &siblings = a->parentWidget()->children();
        if (siblings.indexOf(b) > siblings.indexOf(a))
            return true;
    }
    return false;
}

QImage TickerLabel::drawnWith(const Line &line)
{
    // Drawn by the window's own painting of the label's place, as a repaint there draws it.
    QWidget *top = window();
    const qreal ratio = top->devicePixelRatioF();
    QImage image(size() * ratio, ServerCanvas::pictureFormat);
    image.setDevicePixelRatio(ratio);
    m_drawing = &line;
    top->render(&image, QPoint(0, 0), QRegion(QRect(mapTo(top, QPoint(0, 0)), size())),
                QWidget::DrawWindowBackground | QWidget::DrawChildren);
    m_drawing = nullptr;
    return image;
}

QString TickerLabel::serverShape() const
{
    // What the digits' pictures depend on, besides the label's paintings themselves.
    return QStringLiteral("%1 %2 %3 %4 %5 %6")
        .arg(QLabel::text().size())
        .arg(font().key())
        .arg(width())
        .arg(height())
        .arg(window()->devicePixelRatioF())
        .arg(palette().cacheKey());
}

void TickerLabel::askForServerDigits()
{
    if (m_serverDigitsAsked || !ServerCanvas::available() || (!m_canvas && m_noServerDigitsFor == serverShape()))
        return;
    // After the paint, once the window's pixels are what it now shows.
    m_serverDigitsAsked = true;
    QMetaObject::invokeMethod(this, &TickerLabel::makeServerDigits, Qt::QueuedConnection);
}

QList<std::pair<int, int>> TickerLabel::digitReach(const Line &line, const QList<qsizetype> &places) const
{
    // The columns any of the ten digits' glyphs can touch at each place, their antialiased edge
    // included; the pictures are checked against it.
    const qreal ratio = window()->devicePixelRatioF();
    const QPointF origin = lineOrigin(line);
    const int width = int(std::round(this->width() * ratio));
    QList<std::pair<int, int>> reach;
    for (const qsizetype i : places) {
        const auto [r, g] = line.glyphOf.at(i);
        const QRawFont font = line.runs[r].rawFont();
        const qreal x = origin.x() + line.runs[r].positions().at(g).x();
        qreal left = x, right = x;
        for (const quint32 glyph : line.digitGlyphs.at(r)) {
            const QRectF box = font.boundingRect(glyph);
            left = std::min(left, x + box.left());
            right = std::max(right, x + box.right());
        }
        reach.append({std::max(0, int(std::floor(left * ratio)) - glyphEdgePixels),
                      std::min(width, int(std::ceil(right * ratio)) + glyphEdgePixels)});
    }
    return reach;
}

void TickerLabel::makeServerDigits()
{
    m_serverDigitsAsked = false;
    QWidget *top = window();
    const QString text = QLabel::text();
    const QString shape = serverShape();
    const qreal ratio = top->devicePixelRatioF();
    if (!isVisible() || !drawsItself(text) || shape == m_noServerDigitsFor) {
        dropServerDigits();
        return;
    }
    const Line &l = line();
    QList<qsizetype> places;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (isDigit(text.at(i)))
            places.append(i);
    }
    // Only whole device pixels keep a control's pixels its own; a see-through window's are
    // mixed by a compositor.
    const bool fits = ratio == std::round(ratio) && !top->testAttribute(Qt::WA_TranslucentBackground)
                      && QRect(QPoint(0, 0), top->size()).contains(QRect(mapTo(top, QPoint(0, 0)), size()))
                      && !places.isEmpty() && size_t(places.size()) <= maxServerPlaces
                      && l.glyphOf.size() == text.size() && !coveredByOthers()
                      && std::all_of(places.begin(), places.end(),
                                     [&](qsizetype i) { return !l.digitGlyphs.at(l.glyphOf.at(i).first).isEmpty(); });
    std::optional<DigitCells> cells;
    if (fits) {
        cells = DigitCells::find(digitReach(l, places), [&](const QList<int> &digitAt) {
            QString variant = text;
            for (int p = 0; p < digitAt.size(); ++p) {
                if (digitAt[p] >= 0)
                    variant[places[p]] = digits.at(digitAt[p]);
            }
            const std::unique_ptr<Line> with = withDigits(l, variant);
            return with ? drawnWith(*with) : QImage();
        });
    }
    if (!cells) {
        dropServerDigits();
        m_noServerDigitsFor = shape;
        return;
    }
    if (!m_canvas || !m_canvas->isOver(top, deviceArea())) {
        m_canvas = ServerCanvas::over(top, deviceArea());
        if (m_canvas)
            connect(m_canvas.get(), &ServerCanvas::exposed, this, &TickerLabel::showAllServerDigits);
    }
    if (!m_canvas || !m_canvas->setPicture(cells->picture())) {
        dropServerDigits();
        m_noServerDigitsFor = shape;
        return;
    }
    // The server holds the picture; the label keeps only where its parts lie.
    cells->takePicture();
    m_cells = std::make_unique<DigitCells>(std::move(*cells));
    m_places = places;
    showAllServerDigits();
}

void TickerLabel::dropServerDigits()
{
    if (!m_canvas)
        return;
    m_canvas.reset();
    m_cells.reset();
    m_places.clear();
    // The window's own pixels beneath kept the digits of when the canvas was made.
    update();
}

bool TickerLabel::showServerDigits(const QString &text)
{
    if (!m_canvas || !m_cells)
        return false;
    if (!m_canvas->isOver(window(), deviceArea())) {
        dropServerDigits();
        return false;
    }
    const QString old = QLabel::text();
    if (text.size() != old.size())
        return false;
    // Only digits at the digit places may change; the line's glyphs follow when next drawn.
    std::bitset<maxServerPlaces> changed;
    qsizetype place = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const bool isPlace = place < m_places.size() && m_places.at(place) == i;
        if (text.at(i) != old.at(i)) {
            if (!isPlace || !isDigit(text.at(i)))
                return false;
            changed[size_t(place)] = true;
        }
        if (isPlace)
            ++place;
    }
    {
        const UpdatesHeld held(this);
        setText(text);
    }
    for (const DigitCells::Column &column : m_cells->columns()) {
        if (changed[size_t(column.first)] || (column.second >= 0 && changed[size_t(column.second)]))
            showColumn(text, column);
    }
    m_canvas->flush();
    return true;
}

void TickerLabel::showColumn(const QString &text, const DigitCells::Column &column)
{
    const auto digitAt = [&](int place) { return text.at(m_places.at(place)).unicode() - '0'; };
    const QRect cell = column.second < 0 ? m_cells->cell(column, digitAt(column.first))
                                         : m_cells->cell(column, digitAt(column.first), digitAt(column.second));
    m_canvas->show(cell, column.area.topLeft());
}

void TickerLabel::showAllServerDigits()
{
    if (!m_canvas || !m_cells)
        return;
    m_canvas->show(m_cells->line(), QPoint(0, 0));
    const QString text = QLabel::text();
    for (const DigitCells::Column &column : m_cells->columns())
        showColumn(text, column);
    m_canvas->flush();
}
