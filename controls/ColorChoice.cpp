#include "controls/ColorChoice.h"

#include "platform/ColorDialog.h"

std::optional<QColor> ColorChoice::run(QWidget *owner, ColorDialogService &dialog)
{
    std::optional<QColor> chosen = dialog.choose(owner, m_color);
    if (!chosen || !chosen->isValid())
        return std::nullopt;
    m_color = *chosen;
    return chosen;
}
