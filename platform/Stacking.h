#pragma once

class QWidget;

// Where a top-level window stands among the others: kept above them or not, and kept out of
// the taskbar and pager. Only the stacking state changes; the window neither moves nor is
// recreated.
class WindowStacking
{
public:
    virtual ~WindowStacking() = default;
    virtual void setOnTop(QWidget *window, bool onTop) = 0;
    virtual void hideFromTaskbar(QWidget *window) = 0;
};

class SystemWindowStacking final : public WindowStacking
{
public:
    void setOnTop(QWidget *window, bool onTop) override;
    void hideFromTaskbar(QWidget *window) override;
};
