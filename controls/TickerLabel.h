#pragma once

#include <QGlyphRun>
#include <QLabel>
#include <QList>
#include <QTextLayout>

#include <memory>

#include "controls/DigitCells.h"

class ServerCanvas;

// A plain-text label whose text changes a few characters at a time, as a clock's does. A new
// text is laid out once and drawn from its glyphs until it changes again; where only digits of
// a font with digits of one width and no kerning change, the new glyphs take the old ones'
// places without a new layout. It repaints only the characters that changed (the seconds, most
// times), not the whole label; where the window system keeps pictures for it, it does not
// repaint them at all but has the server show each changed digit from a picture of the ten
// digits at every place, drawn once by the label itself. It draws what
// QLabel draws with the style's plain text, and it is a QLabel to everyone else: its text, its
// font, its size hint and what a screen reader reads. A label with a margin, an indent, a
// mnemonic, more than one line or right-to-left text is drawn and repainted by QLabel itself.
class TickerLabel : public QLabel
{
    Q_OBJECT

public:
    explicit TickerLabel(const QString &text, QWidget *parent = nullptr);
    ~TickerLabel() override;

    // As QLabel::setText, repainting only what the change touches.
    void setTicked(const QString &text);

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    // One line of text laid out as QPainter::drawText lays out a label's text.
    struct Line
    {
        QString text;
        QList<QGlyphRun> runs;
        // Where each character starts, and where the last one ends.
        QList<qreal> x;
        qreal advance = 0;
        qreal width = 0;
        qreal height = 0;
        // Per character, its run and its glyph there, when each character has one glyph.
        QList<std::pair<int, int>> glyphOf;
        // Per run, the glyphs of "0" to "9" when they can replace one another in place.
        QList<QList<quint32>> digitGlyphs;
    };

    bool drawsItself(const QString &text) const;
    std::unique_ptr<Line> layOut(const QString &text) const;
    std::unique_ptr<Line> withDigits(const Line &from, const QString &text) const;
    const Line &line() const;
    QPointF lineOrigin(const Line &line) const;
    QRect changedArea(const Line &from, const Line &to) const;

    // Shown by the window system: the canvas over the label, and where its digits lie.
    QRect deviceArea() const;
    bool coveredByOthers() const;
    QImage drawnWith(const Line &line);
    void askForServerDigits();
    QList<std::pair<int, int>> digitReach(const Line &line, const QList<qsizetype> &places) const;
    void makeServerDigits();
    void dropServerDigits();
    bool showServerDigits(const QString &text);
    void showColumn(const QString &text, const DigitCells::Column &column);
    void showAllServerDigits();
    QString serverShape() const;

    mutable std::unique_ptr<Line> m_line;
    std::unique_ptr<ServerCanvas> m_canvas;
    std::unique_ptr<DigitCells> m_cells;
    // Per digit place, its character in the text.
    QList<qsizetype> m_places;
    // A line drawn instead of the label's own, while the digits' pictures are drawn.
    const Line *m_drawing = nullptr;
    bool m_serverDigitsAsked = false;
    // The look for which the server's digits could not be made, so as not to try again each tick.
    QString m_noServerDigitsFor;
};
