/*
 * Gives Qt's accessibility layer a view of a lamp. install() registers a factory that wraps a lamp
 * on request; the wrapper then reads kind and checked state from the lamp at each query, and sends
 * actions back through its press().
 */
#include "controls/LampAccessible.h"

#include "controls/LampButton.h"

namespace {

QAccessibleInterface *lampFactory(const QString &className, QObject *object)
{
    // The cast rests on this name test; null leaves other classes to Qt's other factories.
    if (className == QLatin1String("LampButton"))
        return new LampAccessible(static_cast<LampButton *>(object));
    return nullptr;
}

} // namespace

// Qt's bridge to the screen readers has no toggle-button role: a check box is the on/off
// control it can tell them of.
LampAccessible::LampAccessible(LampButton *lamp)
    : QAccessibleWidget(lamp, lamp->kind() == LampButton::Kind::toggle ? QAccessible::CheckBox : QAccessible::Button)
{
}

void LampAccessible::install()
{
    QAccessible::installFactory(lampFactory);
}

LampButton *LampAccessible::lamp() const
{
    return static_cast<LampButton *>(widget());
}

QAccessible::State LampAccessible::state() const
{
    QAccessible::State s = QAccessibleWidget::state();
    // A push button never reports itself as checkable.
    if (lamp()->kind() == LampButton::Kind::toggle) {
        s.checkable = true;
        s.checked = lamp()->isChecked();
    }
    return s;
}

QStringList LampAccessible::actionNames() const
{
    if (lamp()->kind() == LampButton::Kind::toggle)
        return {pressAction(), toggleAction()};
    return {pressAction()};
}

void LampAccessible::doAction(const QString &actionName)
{
    // Press and toggle both end in press(), which emits activated() and leaves the checked state
    // alone; names not offered for this kind are ignored.
    if (actionNames().contains(actionName))
        lamp()->press();
}

QStringList LampAccessible::keyBindingsForAction(const QString &actionName) const
{
    // One of the keys LampButton::keyPressEvent takes as a press.
    if (actionNames().contains(actionName))
        return {QStringLiteral("space")};
    return {};
}
