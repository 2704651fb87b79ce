#pragma once

#include <QLabel>
#include <QTextLayout>

#include <memory>

// A plain-text label whose text changes a few characters at a time, as a clock's does. A new
// text is laid out once and drawn from that layout until it changes again, and it repaints only
// the characters that changed (the seconds, most times), not the whole label. It draws what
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

private:
    // One line of text laid out as QPainter::drawText lays out a label's text.
    struct Line
    {
        QTextLayout layout;
        QString text;
        qreal width = 0;
        qreal height = 0;
    };

    bool drawsItself(const QString &text) const;
    std::unique_ptr<Line> layOut(const QString &text) const;
    const Line &line() const;
    QPointF lineOrigin(const Line &line) const;
    QRect changedArea(const Line &from, const Line &to) const;

    mutable std::unique_ptr<Line> m_line;
};
