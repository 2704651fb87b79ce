#pragma once

#include <QObject>

class QTimer;
class QWidget;

// Runs a timer while a mouse button is held on a control: any button pressed on it starts the
// timer, any release stops it. The events go on to the control, so a button still clicks.
class MouseHold : public QObject
{
    Q_OBJECT

public:
    MouseHold(QWidget *control, QTimer *timer);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *m_control;
    QTimer *m_timer;
};
