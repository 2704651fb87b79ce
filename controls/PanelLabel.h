#pragma once

#include <QLabel>

// A label that serves as a coloured panel with a border, under other controls. A repaint of
// something drawn over it that lies wholly inside its border leaves it only its fill (which
// the toolkit paints before the label's own painting): its border and its empty text are not
// drawn again for each change of the controls over it.
class PanelLabel : public QLabel
{
    Q_OBJECT

public:
    explicit PanelLabel(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};
