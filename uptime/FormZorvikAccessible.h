#pragma once

#include <QAccessibleWidget>

class FormZorvik;

// What a screen reader sees of the uptime window: the program's name, and the time shown now as
// its description. The description is read when asked for and announces no change, so a screen
// reader says the time on a where-am-I and is not made to repeat it every second.
class FormZorvikAccessible : public QAccessibleWidget
{
public:
    explicit FormZorvikAccessible(FormZorvik *window);

    // Makes Qt build this interface for the uptime window; safe to call more than once.
    static void install();

    QString text(QAccessible::Text t) const override;
};
