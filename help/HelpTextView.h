#pragma once

#include <QPlainTextEdit>

// The help viewer's text box: a plain-text view, which lays out only the lines it shows and so
// opens large files quickly. Its accessible interface (HelpTextAccessible, installed by the
// window that shows it) tells a screen reader where each line really is on the screen, which it
// asks of characterRectInViewport() (the toolkit's own interface puts every line on one row).
class HelpTextView : public QPlainTextEdit
{
    Q_OBJECT

public:
    explicit HelpTextView(QWidget *parent = nullptr);

    // Where the character at `offset` is drawn, in viewport coordinates; empty when there is
    // no such character.
    QRect characterRectInViewport(int offset) const;
};
