#pragma once

#include <QObject>
#include <QSize>

class QWidget;

// Keeps a window that has one size per look at that size: the window manager is told the size
// is fixed (the size hints' minimum and maximum), so those that float a window of a fixed size
// leave it so, and where a window manager makes the window larger all the same (tiling it, or
// maximising it), nothing of it is drawn outside the look, as its parts that are never meant to
// be seen lie there.
//
// No double (the rule is in Platform.h): Qt's own calls, whose effect shows only under a real
// window manager, checked by tests/e2e/test_window_managers.py.
class LookSize final : public QObject
{
public:
    // `window` is both the window sized and the parent of the keeper.
    explicit LookSize(QWidget *window);

    // The window takes `size` as its look's; a shown window keeps the place the window
    // system has it at.
    void apply(QSize size);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    static bool fixesSizeHints();
    void clipToLook();

    QWidget *m_window;
    QSize m_look;
};
