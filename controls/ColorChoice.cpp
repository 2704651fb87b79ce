/*
 * Passes the remembered colour to the dialog as its start and overwrites it once a valid colour
 * comes back; chooseFor builds on run.
 */
#include "controls/ColorChoice.h"

#include "controls/WidgetColour.h"
#include "platform/ColorDialog.h"

std::optional<QColor> ColorChoice::run(QWidget *owner, ColorDialogService &dialog)
{
    std::optional<QColor> chosen = dialog.choose(owner, m_color);
    // An invalid colour counts as Cancel, so m_color stays valid.
    if (!chosen || !chosen->isValid())
        return std::nullopt;
    m_color = *chosen;
    return chosen;
}

void ColorChoice::chooseFor(QWidget *owner, ColorDialogService &dialog, QWidget *target, QPalette::ColorRole role)
{
    if (const std::optional<QColor> colour = run(owner, dialog))
        WidgetColour::set(target, role, ColorRef::fromColor(*colour));
}
