#pragma once

#include <QObject>

class QWidget;

// The mouse events of one control, as the window's handlers want them: which button went down
// or up, a click (left press and release on the control), a double-click.
class ControlEvents : public QObject
{
    Q_OBJECT

public:
    // Button numbers as the handlers use them.
    static constexpr int leftButton = 1;
    static constexpr int rightButton = 2;

    explicit ControlEvents(QWidget *control);

Q_SIGNALS:
    void mouseDown(int button);
    void mouseUp(int button);
    void click();
    void dblClick();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *m_control;
    bool m_leftDown = false;
};
