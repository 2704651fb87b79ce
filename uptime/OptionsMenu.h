#pragma once

#include <QPointer>

#include <functional>

class FocusReturn;
class FormZorvikSet;
class QPoint;
class QWidget;

// The uptime window's options menu: its hidden holder (FormZorvikSet), made on first use and
// closed at the shutdown, and where the menu opens: at the pointer for the mouse, over the time
// for the keyboard. The focus return is armed as the menu opens and fired as it hides; what the
// holder's commands do is the window's, connected by `connectHolder` as the holder is made.
class OptionsMenu
{
public:
    OptionsMenu(FocusReturn &focusReturn, std::function<void(FormZorvikSet &)> connectHolder);
    ~OptionsMenu();

    FormZorvikSet &holder();
    FormZorvikSet *holderIfMade() const { return m_FormZorvikSet; }

    void openAtPointer();
    // Where a right press on `control` would open it; nothing while the menu is open.
    void openOver(QWidget *control);
    // Shutdown: the holder closed and gone.
    void closeHolder();

private:
    void popup(QPoint at);

    FocusReturn &m_focusReturn;
    std::function<void(FormZorvikSet &)> m_connectHolder;
    QPointer<FormZorvikSet> m_FormZorvikSet; // the options menu's hidden holder, from startup on
};
