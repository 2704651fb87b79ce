/*
 * Answers description queries through the stored callback and leaves other texts to Qt.
 */
#include "uptime/FormZorvikAccessible.h"

FormZorvikAccessible::FormZorvikAccessible(QWidget *window, std::function<QString()> description)
    : QAccessibleWidget(window, QAccessible::Window)
    , m_description(std::move(description))
{
}

QString FormZorvikAccessible::text(QAccessible::Text t) const
{
    // The callback must be set: calling an empty std::function throws.
    if (t == QAccessible::Description)
        return m_description();
    return QAccessibleWidget::text(t);
}
