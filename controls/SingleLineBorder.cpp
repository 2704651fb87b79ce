/*
 * Replaces a frame's earlier shape, shadow and line width together.
 */
#include "controls/SingleLineBorder.h"

#include <QFrame>

void SingleLineBorder::apply(QFrame *label)
{
    label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    label->setLineWidth(1);
}
