#pragma once

#include <QGlyphRun>
#include <QLabel>
#include <QList>
#include <QTextLayout>

#include <memory>

#include "controls/ServerDigits.h"

// A plain-text label whose text changes a few characters at a time, as a clock's does. A new
// text is laid out once and drawn from its glyphs until it changes again; where only digits of
// a font with digits of one width and no kerning change, the new glyphs take the old ones'
// places without a new layout. It repaints only the characters that changed (the seconds, most
// times), not the whole label; where the window system keeps pictures for it, ServerDigits has
// the server show the changed digits instead of any repaint. It draws what QLabel draws with the
// style's plain text, and it is a QLabel to everyone else: its text, its font, its size hint and
// what a screen reader reads. A label with a margin, an indent, a mnemonic, more than one line
// or right-to-left text is drawn and repainted by QLabel itself.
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

    std::unique_ptr<Line> layOut(const QString &text) const;
    std::unique_ptr<Line> withDigits(const Line &from, const QString &text) const;
    const Line &line() const;
    QPointF lineOrigin(const Line &line) const;
    QRect changedArea(const Line &from, const Line &to) const;

    bool drawsItself(const QString &text) const;
    // What the server's digits ask of the label (ServerDigits::Drawing).
    QList<ServerDigits::Place> digitPlaces() const;
    bool setVariant(const QString &text);

    mutable std::unique_ptr<Line> m_line;
    // A line painted instead of the label's own, while the server's pictures are drawn.
    std::unique_ptr<Line> m_variant;
    ServerDigits m_serverDigits;
};
