#include "controls/LampButton.h"

#include <QAccessible>
#include <QKeyEvent>
#include <QPainter>

LampButton::LampButton(Kind kind, QWidget *parent)
    : PictureBox(parent)
    , m_kind(kind)
{
    setFocusPolicy(Qt::StrongFocus);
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
    // A screen reader may still ask a hidden lamp for its action.
    if (!isVisible())
        return;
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
    // The focus that comes back after a menu or a box is drawn as it was before.
    switch (event->reason()) {
    case Qt::TabFocusReason:
    case Qt::BacktabFocusReason:
        m_showFocus = true;
        break;
    case Qt::MouseFocusReason:
        m_showFocus = false;
        break;
    default:
        break;
    }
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
    if (!hasFocus() || !m_showFocus)
        return;
    // The keyboard's place; a lamp that the mouse focused looks as it always did.
    QPainter painter(this);
    QPen pen(palette().color(QPalette::Highlight));
    pen.setStyle(Qt::DotLine);
    painter.setPen(pen);
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}
