/*
 * Lets a screen reader read, select and navigate the help text through Qt's accessibility
 * interfaces. Once the factory is installed, Qt asks it for an adapter when it meets a
 * HelpTextView. Queries go to the view's own cursor and document at the time of the call, and
 * offsets are document positions from 0 to characterCount(). The calls for text at, before and
 * after an offset find a range with unitAt and turn it into text with rangeText.
 */
#include "help/HelpTextAccessible.h"

#include "help/HelpTextView.h"

#include <QTextBlock>
#include <QTextBoundaryFinder>
#include <QTextCursor>
#include <QTextDocument>

namespace {

// Qt asks by class name, so the match is what makes the static cast valid. Null leaves other
// classes to other factories.
QAccessibleInterface *helpTextFactory(const QString &className, QObject *object)
{
    if (className == QLatin1String("HelpTextView"))
        return new HelpTextAccessible(static_cast<HelpTextView *>(object));
    return nullptr;
}

// Word and sentence ends inside one line of text, found as the toolkit's text layout finds them.
std::pair<int, int> boundaryUnit(const QString &text, int at, QTextBoundaryFinder::BoundaryType type)
{
    // In "ab cd", position 4 is inside a word: the boundary before it is 3 and the next is 5,
    // giving {3, 5}. A position already on a boundary starts its own unit.
    QTextBoundaryFinder finder(type, text);
    finder.setPosition(at);
    int start = finder.isAtBoundary() ? at : finder.toPreviousBoundary();
    finder.setPosition(at);
    int end = finder.toNextBoundary();
    if (start < 0)
        start = 0;
    // At the end of the line the finder has no next boundary and returns -1.
    if (end < 0)
        end = int(text.size());
    return {start, end};
}

} // namespace

// The role stays EditableText even for locked text; state() reports that it is read-only.
HelpTextAccessible::HelpTextAccessible(HelpTextView *view)
    : QAccessibleWidget(view, QAccessible::EditableText)
{
}

void HelpTextAccessible::install()
{
    // Each viewer that opens calls this again; Qt keeps a given factory once.
    QAccessible::installFactory(helpTextFactory);
}

HelpTextView *HelpTextAccessible::view() const
{
    return static_cast<HelpTextView *>(widget());
}

QAccessible::State HelpTextAccessible::state() const
{
    QAccessible::State s = QAccessibleWidget::state();
    s.multiLine = true;
    s.selectableText = true;
    s.readOnly = view()->isReadOnly();
    s.editable = !s.readOnly;
    return s;
}

QString HelpTextAccessible::text(QAccessible::Text t) const
{
    if (t == QAccessible::Value)
        return view()->toPlainText();
    return QAccessibleWidget::text(t);
}

void *HelpTextAccessible::interface_cast(QAccessible::InterfaceType t)
{
    // The cast comes before the conversion to void*: the text interface is a separate base, and
    // the caller casts the bare pointer straight back to it.
    if (t == QAccessible::TextInterface)
        return static_cast<QAccessibleTextInterface *>(this);
    return QAccessibleWidget::interface_cast(t);
}

void HelpTextAccessible::selection(int selectionIndex, int *startOffset, int *endOffset) const
{
    *startOffset = *endOffset = 0;
    const QTextCursor cursor = view()->textCursor();
    if (selectionIndex != 0 || !cursor.hasSelection())
        return;
    *startOffset = cursor.selectionStart();
    *endOffset = cursor.selectionEnd();
}

int HelpTextAccessible::selectionCount() const
{
    return view()->textCursor().hasSelection() ? 1 : 0;
}

void HelpTextAccessible::addSelection(int startOffset, int endOffset)
{
    // The view holds a single selection, so adding one replaces the current one.
    setSelection(0, startOffset, endOffset);
}

void HelpTextAccessible::removeSelection(int selectionIndex)
{
    if (selectionIndex != 0)
        return;
    QTextCursor cursor = view()->textCursor();
    // The caret stays where it is; the anchor joins it.
    cursor.clearSelection();
    view()->setTextCursor(cursor);
}

void HelpTextAccessible::setSelection(int selectionIndex, int startOffset, int endOffset)
{
    if (selectionIndex != 0)
        return;
    const int count = characterCount();
    QTextCursor cursor = view()->textCursor();
    // The start becomes the anchor and the end the caret. Both are clamped because QTextCursor
    // refuses a position outside the document.
    cursor.setPosition(qBound(0, startOffset, count));
    cursor.setPosition(qBound(0, endOffset, count), QTextCursor::KeepAnchor);
    view()->setTextCursor(cursor);
}

int HelpTextAccessible::cursorPosition() const
{
    return view()->textCursor().position();
}

void HelpTextAccessible::setCursorPosition(int position)
{
    QTextCursor cursor = view()->textCursor();
    // Moving without KeepAnchor also drops the selection.
    cursor.setPosition(qBound(0, position, characterCount()));
    view()->setTextCursor(cursor);
}

QString HelpTextAccessible::text(int startOffset, int endOffset) const
{
    const int count = characterCount();
    startOffset = qBound(0, startOffset, count);
    // Clamped against the start already bounded, so a reversed range such as (5, 2) gives empty
    // text.
    endOffset = qBound(startOffset, endOffset, count);
    // A cursor of its own leaves the user's caret and selection alone.
    QTextCursor cursor(view()->document());
    cursor.setPosition(startOffset);
    cursor.setPosition(endOffset, QTextCursor::KeepAnchor);
    // Qt separates blocks with U+2029; replacing one character by one keeps the text's length
    // equal to the range.
    return cursor.selectedText().replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
}

// Returns the half-open range of the unit around an offset. For lines in "ab", LF, "cd", the count
// is 5: offset 1 gives {0, 3}, line break included, and offset 4 gives {3, 5}, where the last
// block's length of 3 is cut at the count.
std::pair<int, int> HelpTextAccessible::unitAt(int offset, QAccessible::TextBoundaryType type) const
{
    const int count = characterCount();
    if (type == QAccessible::NoBoundary)
        return {0, count};
    const QTextBlock block = view()->document()->findBlock(qBound(0, offset, count));
    const int blockStart = block.position();
    // A line of the file is one block: the view does not wrap.
    const int blockEnd = qMin(blockStart + block.length(), count);
    switch (type) {
    case QAccessible::CharBoundary: {
        if (offset >= count)
            return {count, count};
        QTextCursor cursor(view()->document());
        cursor.setPosition(offset);
        cursor.movePosition(QTextCursor::NextCharacter);
        // NextCharacter steps over a surrogate pair as a whole, so the range may be two units
        // long; the maximum keeps it from being empty.
        return {offset, qMax(cursor.position(), offset + 1)};
    }
    case QAccessible::WordBoundary:
    case QAccessible::SentenceBoundary: {
        const auto finderType = type == QAccessible::WordBoundary ? QTextBoundaryFinder::Word
                                                                  : QTextBoundaryFinder::Sentence;
        // The finder sees one line, so offsets are made relative to the block and shifted back: in
        // a line starting at 10, offset 14 is searched as 4.
        const auto [start, end] = boundaryUnit(block.text(), offset - blockStart, finderType);
        return {blockStart + start, blockStart + end};
    }
    case QAccessible::LineBoundary:
    case QAccessible::ParagraphBoundary:
    default:
        return {blockStart, blockEnd};
    }
}

// Writes both offsets without a null check, so callers must pass valid pointers.
QString HelpTextAccessible::rangeText(std::pair<int, int> range, int *startOffset, int *endOffset) const
{
    *startOffset = range.first;
    *endOffset = range.second;
    return text(range.first, range.second);
}

QString HelpTextAccessible::textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType, int *startOffset,
                                         int *endOffset) const
{
    return rangeText(unitAt(offset, boundaryType), startOffset, endOffset);
}

QString HelpTextAccessible::textBeforeOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                                             int *startOffset, int *endOffset) const
{
    const auto here = unitAt(offset, boundaryType);
    if (here.first <= 0)
        return rangeText({0, 0}, startOffset, endOffset);
    // The character just before this unit belongs to the previous one: from line {3, 5}, offset 2
    // finds {0, 3}.
    return rangeText(unitAt(here.first - 1, boundaryType), startOffset, endOffset);
}

QString HelpTextAccessible::textAfterOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                                            int *startOffset, int *endOffset) const
{
    const int count = characterCount();
    const auto here = unitAt(offset, boundaryType);
    // Nothing follows the last unit, so the result is empty and placed at the end.
    if (here.second >= count)
        return rangeText({count, count}, startOffset, endOffset);
    return rangeText(unitAt(here.second, boundaryType), startOffset, endOffset);
}

int HelpTextAccessible::characterCount() const
{
    // The End position leaves out the last block's own separator and needs no copy of the text.
    QTextCursor cursor(view()->document());
    cursor.movePosition(QTextCursor::End);
    return cursor.position();
}

QRect HelpTextAccessible::characterRect(int offset) const
{
    if (offset < 0 || offset >= characterCount())
        return {};
    const QRect r = view()->characterRectInViewport(offset);
    if (r.isEmpty())
        return {};
    // Accessibility clients work in screen coordinates, the view in those of its viewport.
    return QRect(view()->viewport()->mapToGlobal(r.topLeft()), r.size());
}

int HelpTextAccessible::offsetAtPoint(const QPoint &point) const
{
    const QPoint inViewport = view()->viewport()->mapFromGlobal(point);
    // Tested first because cursorForPosition would give a nearby position even for a point
    // outside.
    if (!view()->viewport()->rect().contains(inViewport))
        return -1;
    return view()->cursorForPosition(inViewport).position();
}

void HelpTextAccessible::scrollToSubstring(int startIndex, int endIndex)
{
    // Replaces the view's selection and leaves the caret at endIndex, which is the end that is
    // scrolled into view.
    setSelection(0, startIndex, endIndex);
    view()->ensureCursorVisible();
}

QString HelpTextAccessible::attributes(int offset, int *startOffset, int *endOffset) const
{
    // One look for the whole text: the attributes run over the line.
    const auto line = unitAt(offset, QAccessible::LineBoundary);
    *startOffset = line.first;
    *endOffset = line.second;
    return {};
}
