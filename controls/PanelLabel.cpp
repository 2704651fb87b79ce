/*
 * Skips the label's own painting when only its fill would show.
 */
#include "controls/PanelLabel.h"

#include <QPaintEvent>

PanelLabel::PanelLabel(QWidget *parent)
    : QLabel(parent)
{
}

void PanelLabel::paintEvent(QPaintEvent *event)
{
    const bool onlyFill = text().isEmpty() && pixmap().isNull() && !movie();
    // The bounding rectangle decides, so scattered pieces near opposite borders may still paint in
    // full.
    if (onlyFill && contentsRect().contains(event->region().boundingRect()))
        return;
    QLabel::paintEvent(event);
}
