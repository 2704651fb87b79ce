#pragma once

#include <QAccessibleWidget>

#include <functional>

// What a screen reader sees of the uptime window: the program's name, and the time shown now as
// its description. The description is read when asked for and announces no change, so a screen
// reader says the time on a where-am-I and is not made to repeat it every second. The window
// installs the factory that builds this interface and hands it the time to describe, so the
// interface knows nothing of the window's class.
class FormZorvikAccessible : public QAccessibleWidget
{
public:
    FormZorvikAccessible(QWidget *window, std::function<QString()> description);

    QString text(QAccessible::Text t) const override;

private:
    std::function<QString()> m_description;
};
