#include "uptime/LampButton.h"

#include "uptime/LampAccessible.h"

#include <QAccessible>
#include <QKeyEvent>
#include <QPainter>

LampButton::LampButton(Kind kind, QWidget *parent)
    : PictureBox(parent)
    , m_kind(kind)
{
    LampAccessible::install();
    // Reached by Tab only: a click keeps working exactly as on a plain picture.
    setFocusPolicy(Qt::TabFocus);
}

void LampButton::setChecked(bool checked)
{
    if (m_kind != Kind::toggle || checked == m_checked)
        return;
    m_checked = checked;
    QAccessible::State changed;
    changed.checked = true;
    QAccessibleStateChangeEvent event(this, changed);
    QAccessible::updateAccessibility(&event);
}

void LampButton::press()
{
    Q_EMIT activated();
}

void LampButton::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (!event->isAutoRepeat())
            press();
        event->accept();
        return;
    default:
        PictureBox::keyPressEvent(event);
    }
}

void LampButton::focusInEvent(QFocusEvent *event)
{
    PictureBox::focusInEvent(event);
    update();
}

void LampButton::focusOutEvent(QFocusEvent *event)
{
    PictureBox::focusOutEvent(event);
    update();
}

void LampButton::paintEvent(QPaintEvent *event)
{
    PictureBox::paintEvent(event);
    if (!hasFocus())
        return;
    // The keyboard's place, drawn only while the lamp has the focus; the mouse never gives it.
    QPainter painter(this);
    QPen pen(palette().color(QPalette::Highlight));
    pen.setStyle(Qt::DotLine);
    painter.setPen(pen);
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}
