#pragma once

#include <QAccessibleWidget>

class HelpTextView;

// The help text as a screen reader reads it: read-only, multi-line text with the caret, the
// selection, and each character's true place on the screen, so a review of the screen finds
// the lines where they are drawn.
class HelpTextAccessible : public QAccessibleWidget, public QAccessibleTextInterface
{
public:
    explicit HelpTextAccessible(HelpTextView *view);

    // Makes Qt build this interface for every HelpTextView; safe to call more than once. Called
    // by the window that shows the text: the view itself knows nothing of its interface.
    static void install();

    QAccessible::State state() const override;
    QString text(QAccessible::Text t) const override;
    void *interface_cast(QAccessible::InterfaceType t) override;

    void selection(int selectionIndex, int *startOffset, int *endOffset) const override;
    int selectionCount() const override;
    void addSelection(int startOffset, int endOffset) override;
    void removeSelection(int selectionIndex) override;
    void setSelection(int selectionIndex, int startOffset, int endOffset) override;
    int cursorPosition() const override;
    void setCursorPosition(int position) override;
    QString text(int startOffset, int endOffset) const override;
    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType boundaryType, int *startOffset,
                             int *endOffset) const override;
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType boundaryType, int *startOffset,
                            int *endOffset) const override;
    QString textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType, int *startOffset,
                         int *endOffset) const override;
    int characterCount() const override;
    QRect characterRect(int offset) const override;
    int offsetAtPoint(const QPoint &point) const override;
    void scrollToSubstring(int startIndex, int endIndex) override;
    QString attributes(int offset, int *startOffset, int *endOffset) const override;

private:
    HelpTextView *view() const;
    // The unit of `type` that holds `offset`, as [start, end).
    std::pair<int, int> unitAt(int offset, QAccessible::TextBoundaryType type) const;
    QString rangeText(std::pair<int, int> range, int *startOffset, int *endOffset) const;
};
