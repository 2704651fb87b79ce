#include "platform/ColorDialog.h"

#include <QColorDialog>

std::optional<QColor> QtColorDialog::choose(QWidget *owner, const QColor &initial)
{
    // Qt's own dialog, so that it looks and speaks the same on every desktop.
    const QColor chosen = QColorDialog::getColor(initial, owner, QString(),
                                                 QColorDialog::DontUseNativeDialog);
    if (!chosen.isValid())
        return std::nullopt;
    return chosen;
}
