#include "uptime/FormZorvikAccessible.h"

#include "uptime/FormZorvik.h"

namespace {

QAccessibleInterface *formZorvikFactory(const QString &className, QObject *object)
{
    if (className == QLatin1String("FormZorvik"))
        return new FormZorvikAccessible(static_cast<FormZorvik *>(object));
    return nullptr;
}

} // namespace

FormZorvikAccessible::FormZorvikAccessible(FormZorvik *window)
    : QAccessibleWidget(window, QAccessible::Window)
{
}

void FormZorvikAccessible::install()
{
    QAccessible::installFactory(formZorvikFactory);
}

QString FormZorvikAccessible::text(QAccessible::Text t) const
{
    if (t == QAccessible::Description)
        return static_cast<const FormZorvik *>(widget())->uptimeText();
    return QAccessibleWidget::text(t);
}
