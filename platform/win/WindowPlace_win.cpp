/*
 * Hands the calls straight to Qt: topLeft() and ownTopLeft() give the same point, in the
 * coordinates moveTopLeft() takes.
 */
#include "platform/WindowPlace.h"

#include <QWidget>

QPoint WindowPlace::topLeft(const QWidget *window)
{
    // The system keeps Qt's geometry up to date there.
    return window->pos();
}

QPoint WindowPlace::ownTopLeft(const QWidget *window)
{
    return window->pos();
}

void WindowPlace::moveTopLeft(QWidget *window, QPoint place)
{
    window->move(place);
}

void WindowPlace::resizeInPlace(QWidget *window, QSize size)
{
    // resize() leaves the top left corner where it is.
    window->resize(size);
}

QPoint WindowPlace::toDesktop(const QWidget *widget, QPoint point)
{
    return widget->mapToGlobal(point);
}
