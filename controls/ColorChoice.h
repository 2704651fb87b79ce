#pragma once

#include <QColor>
#include <QPalette>

#include <optional>

class ColorDialogService;
class QWidget;

// A colour dialog component: it opens the dialog on the colour last chosen with it, so each
// window that owns one gets its own memory of colours.
class ColorChoice
{
public:
    // The chosen colour on OK; nothing, and no change, on Cancel.
    std::optional<QColor> run(QWidget *owner, ColorDialogService &dialog);
    // The colour command of a menu: on OK, the colour of `target` in `role` becomes the one
    // chosen; on Cancel nothing changes.
    void chooseFor(QWidget *owner, ColorDialogService &dialog, QWidget *target, QPalette::ColorRole role);

    QColor color() const { return m_color; }

private:
    QColor m_color = Qt::black;
};
