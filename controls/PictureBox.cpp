/*
 * Draws a shared picture and schedules a repaint when the picture or its scaling is set.
 */
#include "controls/PictureBox.h"

#include <QPainter>

PictureBox::PictureBox(QWidget *parent)
    : QWidget(parent)
{
    // Every pixel is painted from the picture; nothing behind needs drawing first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void PictureBox::setPicture(Picture picture)
{
    // Compares pointers, not pixels: an equal picture held in another object still repaints.
    if (picture == m_picture)
        return;
    m_picture = std::move(picture);
    update();
}

void PictureBox::setStretch(bool stretch)
{
    m_stretch = stretch;
    update();
}

void PictureBox::paintEvent(QPaintEvent *)
{
    // Without a picture nothing is painted, not even a background.
    if (!m_picture || m_picture->isNull())
        return;
    QPainter painter(this);
    if (m_stretch)
        painter.drawPixmap(rect(), *m_picture);
    else
        painter.drawPixmap(0, 0, *m_picture);
}
