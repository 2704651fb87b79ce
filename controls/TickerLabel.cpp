#include "controls/TickerLabel.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>
#include <QStyle>
#include <QTextLine>

#include <cmath>

namespace {

// A glyph may reach past its advance (a face made bold by thickening, a slanted one, the edge
// of antialiasing): the area repainted reaches this far beyond the changed characters, as a
// share of the line's height.
constexpr qreal overhangPerLineHeight = 0.25;
// As wide as QPainter::drawText lets an unwrapped line be.
constexpr qreal unwrappedLineWidth = 0x01000000;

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
        m_line.reset();
        setText(text);
        return;
    }
    std::unique_ptr<Line> next = layOut(text);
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
    line->layout.setText(text);
    line->layout.setFont(QFont(font(), this));
    line->layout.setCacheEnabled(true);
    QTextOption option;
    option.setTextDirection(Qt::LeftToRight);
    option.setFlags(QTextOption::IncludeTrailingSpaces);
    line->layout.setTextOption(option);
    line->layout.beginLayout();
    QTextLine l = line->layout.createLine();
    l.setLineWidth(unwrappedLineWidth);
    l.setPosition(QPointF(0, 0));
    line->width = l.naturalTextWidth();
    // Unrounded, as drawText centres it (QTextLine::height() rounds up).
    line->height = l.ascent() + l.descent();
    line->layout.endLayout();
    return line;
}

const TickerLabel::Line &TickerLabel::line() const
{
    if (!m_line || m_line->text != QLabel::text())
        m_line = layOut(QLabel::text());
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
    const qreal advance = line.layout.lineAt(0).horizontalAdvance();
    qreal x = 0;
    if (align & Qt::AlignRight)
        x = r.width() - advance;
    else if (align & Qt::AlignHCenter)
        x = (r.width() - advance) / 2;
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
    const QTextLine a = from.layout.lineAt(0);
    const QTextLine b = to.layout.lineAt(0);
    const qreal left = std::min(a.cursorToX(int(first)), b.cursorToX(int(first)));
    const qreal right = std::max(a.cursorToX(int(end)), b.cursorToX(int(end)));
    const qreal overhang = std::ceil(from.height * overhangPerLineHeight);
    const qreal x = lineOrigin(from).x();
    const int x0 = int(std::floor(x + left - overhang));
    const int x1 = int(std::ceil(x + right + overhang));
    return QRect(x0, contents.top(), x1 - x0, contents.height()) & contents;
}

void TickerLabel::paintEvent(QPaintEvent *event)
{
    if (!drawsItself(QLabel::text())) {
        QLabel::paintEvent(event);
        return;
    }
    // As QLabel and the style draw a label's plain text, from the layout kept for it.
    QPainter painter(this);
    drawFrame(&painter);
    const Line &l = line();
    const QRect r = contentsRect();
    const QPointF origin = lineOrigin(l);
    const QRectF bounds(origin.x(), origin.y(), l.width, l.height);
    if (!QRectF(r).contains(bounds))
        painter.setClipRect(r, Qt::IntersectClip);
    painter.setPen(QPen(palette().brush(foregroundRole()), painter.pen().widthF()));
    l.layout.draw(&painter, origin);
}

void TickerLabel::changeEvent(QEvent *event)
{
    // The layout holds the font; a new one is laid out again at the next paint.
    if (event->type() == QEvent::FontChange)
        m_line.reset();
    QLabel::changeEvent(event);
}
