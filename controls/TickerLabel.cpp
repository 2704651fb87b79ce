#include "controls/TickerLabel.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>
#include <QRawFont>
#include <QStyle>
#include <QTextLine>

#include <QHideEvent>

#include <cmath>

namespace {

// A glyph may reach past its advance (a face made bold by thickening, a slanted one, the edge
// of antialiasing): the area repainted reaches this far beyond the changed characters, as a
// share of the line's height.
constexpr qreal overhangPerLineHeight = 0.25;
// As wide as QPainter::drawText lets an unwrapped line be.
constexpr qreal unwrappedLineWidth = 0x01000000;
// How far a glyph's antialiased edge may reach beyond its outline, in device pixels.
constexpr int glyphEdgePixels = 1;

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

const QString allDigits = QStringLiteral("0123456789");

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
    const QList<quint32> glyphs = font.glyphIndexesForString(allDigits);
    if (glyphs.size() != allDigits.size() || glyphs.contains(0u))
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
    , m_serverDigits(this, {[this](const QString &shown) { return drawsItself(shown); },
                            [this] { return digitPlaces(); },
                            [this](const QString &shown) { return setVariant(shown); }})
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
        m_serverDigits.drop();
        m_line.reset();
        setText(text);
        return;
    }
    // The line's glyphs follow the text when the toolkit next draws it.
    if (m_serverDigits.show(QLabel::text(), text)) {
        const UpdatesHeld held(this);
        setText(text);
        return;
    }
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
    m_serverDigits.painted();
    if (!drawsItself(QLabel::text())) {
        QLabel::paintEvent(event);
        return;
    }
    // As QLabel and the style draw a label's plain text, from the layout kept for it.
    QPainter painter(this);
    drawFrame(&painter);
    const Line &l = m_variant ? *m_variant : line();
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
        m_serverDigits.drop();
    }
    QLabel::changeEvent(event);
}

void TickerLabel::moveEvent(QMoveEvent *event)
{
    // Gone before the window is laid out anew (a look switched), so that the server never
    // moves or exposes the window's pixels around a canvas that no longer fits.
    m_serverDigits.drop();
    QLabel::moveEvent(event);
}

void TickerLabel::resizeEvent(QResizeEvent *event)
{
    m_serverDigits.drop();
    QLabel::resizeEvent(event);
}

void TickerLabel::hideEvent(QHideEvent *event)
{
    // A window shown again is painted again, and the canvas made anew then.
    m_serverDigits.drop();
    QLabel::hideEvent(event);
}

QList<ServerDigits::Place> TickerLabel::digitPlaces() const
{
    // Each place reaches the columns any of the ten digits' glyphs can touch there, their
    // antialiased edge included; the pictures are checked against it.
    const Line &l = line();
    if (l.glyphOf.size() != l.text.size())
        return {};
    const qreal ratio = window()->devicePixelRatioF();
    const QPointF origin = lineOrigin(l);
    const int width = int(std::round(this->width() * ratio));
    QList<ServerDigits::Place> places;
    for (qsizetype i = 0; i < l.text.size(); ++i) {
        if (!isDigit(l.text.at(i)))
            continue;
        const auto [r, g] = l.glyphOf.at(i);
        if (l.digitGlyphs.at(r).isEmpty())
            return {};
        const QRawFont font = l.runs[r].rawFont();
        const qreal x = origin.x() + l.runs[r].positions().at(g).x();
        qreal left = x, right = x;
        for (const quint32 glyph : l.digitGlyphs.at(r)) {
            const QRectF box = font.boundingRect(glyph);
            left = std::min(left, x + box.left());
            right = std::max(right, x + box.right());
        }
        places.append({i,
                       {std::max(0, int(std::floor(left * ratio)) - glyphEdgePixels),
                        std::min(width, int(std::ceil(right * ratio)) + glyphEdgePixels)}});
    }
    return places;
}

bool TickerLabel::setVariant(const QString &text)
{
    m_variant = text.isEmpty() ? nullptr : withDigits(line(), text);
    return text.isEmpty() || m_variant;
}
