#include "help/HelpTextView.h"

#include <QTextBlock>

HelpTextView::HelpTextView(QWidget *parent)
    : QPlainTextEdit(parent)
{
}

QRect HelpTextView::characterRectInViewport(int offset) const
{
    const QTextBlock block = document()->findBlock(offset);
    const QTextBlock first = firstVisibleBlock();
    if (!block.isValid() || !first.isValid())
        return {};
    QTextCursor at(document());
    at.setPosition(offset);
    const QRect caret = cursorRect(at);
    const int lineHeight = caret.height() > 0 ? caret.height() : fontMetrics().height();

    // The shown lines are stacked from the first one down, as they are painted. A line that is
    // not shown has no layout to ask; it is put one line height on per line from the shown
    // ones, without laying out the whole file to find it.
    qreal top = blockBoundingGeometry(first).translated(contentOffset()).top();
    if (block.blockNumber() >= first.blockNumber()) {
        QTextBlock b = first;
        while (b.isValid() && b != block && top <= viewport()->height()) {
            top += blockBoundingRect(b).height();
            b = b.next();
        }
        if (b != block)
            top += qreal(block.blockNumber() - b.blockNumber()) * lineHeight;
    } else {
        top -= qreal(first.blockNumber() - block.blockNumber()) * lineHeight;
    }

    int width = 0;
    if (offset + 1 < block.position() + block.length()) {
        QTextCursor next(document());
        next.setPosition(offset + 1);
        width = cursorRect(next).left() - caret.left();
    }
    if (width <= 0)
        width = fontMetrics().averageCharWidth(); // the line break
    return QRect(caret.left(), qRound(top), width, lineHeight);
}
