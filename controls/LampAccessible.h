#pragma once

#include <QAccessibleWidget>

class LampButton;

// What a screen reader sees of a lamp: a push button, or a toggle button whose checked state
// is the lamp's, with the action that presses it.
class LampAccessible : public QAccessibleWidget
{
public:
    explicit LampAccessible(LampButton *lamp);

    // Makes Qt build this interface for every LampButton; safe to call more than once. Called by
    // the window that makes lamps: the lamp itself knows nothing of its interface.
    static void install();

    QAccessible::State state() const override;
    QStringList actionNames() const override;
    void doAction(const QString &actionName) override;
    QStringList keyBindingsForAction(const QString &actionName) const override;

private:
    LampButton *lamp() const;
};
