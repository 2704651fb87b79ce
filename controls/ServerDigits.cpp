#include "controls/ServerDigits.h"

#include "platform/ServerCanvas.h"

#include <QLabel>
#include <QMetaObject>

#include <algorithm>
#include <bitset>
#include <cmath>

namespace {

// The most digit places the server's pictures serve (the uptime has eight at most); a line of
// more keeps the toolkit's repaint.
constexpr size_t maxPlaces = 16;

bool isDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

QChar digit(int value)
{
    return QChar(u'0' + value);
}

} // namespace

ServerDigits::ServerDigits(QLabel *label, Drawing drawing)
    : m_label(label)
    , m_drawing(std::move(drawing))
{
}

ServerDigits::~ServerDigits() = default;

QString ServerDigits::look() const
{
    // What the digits' pictures depend on, besides the label's paintings themselves.
    return QStringLiteral("%1 %2 %3 %4 %5 %6")
        .arg(m_label->text().size())
        .arg(m_label->font().key())
        .arg(m_label->width())
        .arg(m_label->height())
        .arg(m_label->window()->devicePixelRatioF())
        .arg(m_label->palette().cacheKey());
}

void ServerDigits::painted()
{
    if (m_rendering || m_asked || !ServerCanvas::available() || (!m_canvas && m_noServerDigitsFor == look()))
        return;
    // After the paint, once the window's pixels are what it now shows.
    m_asked = true;
    QMetaObject::invokeMethod(this, &ServerDigits::make, Qt::QueuedConnection);
}

void ServerDigits::drop()
{
    if (!m_canvas)
        return;
    m_canvas.reset();
    m_cells.reset();
    m_places.clear();
    // The window's own pixels beneath kept the digits of when the canvas was made.
    m_label->update();
}

void ServerDigits::refuse(const QString &look)
{
    drop();
    m_noServerDigitsFor = look;
}

QRect ServerDigits::deviceArea() const
{
    const qreal ratio = m_label->window()->devicePixelRatioF();
    return QRect(m_label->mapTo(m_label->window(), QPoint(0, 0)) * ratio, m_label->size() * ratio);
}

bool ServerDigits::fitsWindow() const
{
    // Only whole device pixels keep a control's pixels its own; a see-through window's are
    // mixed by a compositor.
    const QWidget *top = m_label->window();
    const qreal ratio = top->devicePixelRatioF();
    return ratio == std::round(ratio) && !top->testAttribute(Qt::WA_TranslucentBackground)
           && QRect(QPoint(0, 0), top->size()).contains(QRect(m_label->mapTo(top, QPoint(0, 0)), m_label->size()))
           && !coveredByOthers();
}

bool ServerDigits::coveredByOthers() const
{
    // A canvas would hide a control stacked over the label, and keep a stale picture of it.
    QWidget *top = m_label->window();
    const QRect mine(m_label->mapTo(top, QPoint(0, 0)), m_label->size());
    const QList<QWidget *> all = top->findChildren<QWidget *>();
    for (const QWidget *other : all) {
        if (other == m_label || other->isWindow() || !other->isVisible() || other->isAncestorOf(m_label)
            || m_label->isAncestorOf(other) || !QRect(other->mapTo(top, QPoint(0, 0)), other->size()).intersects(mine))
            continue;
        // Above, when under the nearest parent the two share its branch comes later.
        const QWidget *a = m_label;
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

QImage ServerDigits::drawnWith(const QString &text)
{
    // Drawn by the window's own painting of the label's place, as a repaint there draws it.
    if (!m_drawing.paintInstead(text))
        return {};
    QWidget *top = m_label->window();
    const qreal ratio = top->devicePixelRatioF();
    QImage image(m_label->size() * ratio, ServerCanvas::pictureFormat);
    image.setDevicePixelRatio(ratio);
    m_rendering = true;
    top->render(&image, QPoint(0, 0), QRegion(QRect(m_label->mapTo(top, QPoint(0, 0)), m_label->size())),
                QWidget::DrawWindowBackground | QWidget::DrawChildren);
    m_rendering = false;
    m_drawing.paintInstead(QString());
    return image;
}

std::optional<DigitCells> ServerDigits::drawCells(const QList<Place> &places)
{
    QList<std::pair<int, int>> reach;
    for (const Place &place : places)
        reach.append(place.reach);
    const QString text = m_label->text();
    return DigitCells::find(reach, [&](const QList<int> &digitAt) {
        QString variant = text;
        for (int p = 0; p < digitAt.size(); ++p) {
            if (digitAt[p] >= 0)
                variant[places[p].index] = digit(digitAt[p]);
        }
        return drawnWith(variant);
    });
}

void ServerDigits::make()
{
    m_asked = false;
    const QString shape = look();
    if (!m_label->isVisible() || !m_drawing.drawsText(m_label->text()) || shape == m_noServerDigitsFor) {
        drop();
        return;
    }
    const QList<Place> places = m_drawing.places();
    std::optional<DigitCells> cells;
    if (!places.isEmpty() && size_t(places.size()) <= maxPlaces && fitsWindow())
        cells = drawCells(places);
    if (!cells) {
        refuse(shape);
        return;
    }
    QWidget *top = m_label->window();
    if (!m_canvas || !m_canvas->isOver(top, deviceArea())) {
        m_canvas = ServerCanvas::over(top, deviceArea());
        if (m_canvas) {
            connect(m_canvas.get(), &ServerCanvas::exposed, this, &ServerDigits::showAll);
            // Queued, with the canvas as the context: it is dropped outside the toolkit's event
            // dispatch that reported it, and a canvas already dropped reports nothing.
            connect(
                m_canvas.get(), &ServerCanvas::failed, m_canvas.get(), [this] { refuse(look()); },
                Qt::QueuedConnection);
        }
    }
    if (!m_canvas || !m_canvas->setPicture(cells->picture())) {
        refuse(shape);
        return;
    }
    // The server holds the picture; only where its parts lie is kept.
    cells->takePicture();
    m_cells = std::make_unique<DigitCells>(std::move(*cells));
    m_places.clear();
    for (const Place &place : places)
        m_places.append(place.index);
    showAll();
}

bool ServerDigits::show(const QString &from, const QString &to)
{
    if (!m_canvas || !m_cells)
        return false;
    if (!m_canvas->isOver(m_label->window(), deviceArea())) {
        drop();
        return false;
    }
    if (to.size() != from.size())
        return false;
    // Only digits at the digit places may change.
    std::bitset<maxPlaces> changed;
    qsizetype place = 0;
    for (qsizetype i = 0; i < to.size(); ++i) {
        const bool isPlace = place < m_places.size() && m_places.at(place) == i;
        if (to.at(i) != from.at(i)) {
            if (!isPlace || !isDigit(to.at(i)))
                return false;
            changed[size_t(place)] = true;
        }
        if (isPlace)
            ++place;
    }
    for (const DigitCells::Column &column : m_cells->columns()) {
        if (changed[size_t(column.first)] || (column.second >= 0 && changed[size_t(column.second)]))
            showColumn(to, column);
    }
    m_canvas->flush();
    return true;
}

void ServerDigits::showColumn(const QString &text, const DigitCells::Column &column)
{
    const auto digitAt = [&](int place) { return text.at(m_places.at(place)).unicode() - '0'; };
    const QRect cell = column.second < 0 ? m_cells->cell(column, digitAt(column.first))
                                         : m_cells->cell(column, digitAt(column.first), digitAt(column.second));
    m_canvas->show(cell, column.area.topLeft());
}

void ServerDigits::showAll()
{
    if (!m_canvas || !m_cells)
        return;
    m_canvas->show(m_cells->line(), QPoint(0, 0));
    const QString text = m_label->text();
    for (const DigitCells::Column &column : m_cells->columns())
        showColumn(text, column);
    m_canvas->flush();
}
