#pragma once

#include "controls/PictureBox.h"

// A lamp on the frame that works as a button: the mouse drives it through the window's own
// handlers, as any picture, while the keyboard (Tab, then Space or Enter) and a screen reader
// press it through activated(). A toggle lamp also reports whether it is on. A click gives it
// the focus, so a screen reader follows it, but only a focus reached by the keyboard is drawn.
class LampButton : public PictureBox
{
    Q_OBJECT

public:
    enum class Kind { push, toggle };

    LampButton(Kind kind, QWidget *parent = nullptr);

    Kind kind() const { return m_kind; }
    bool isChecked() const { return m_checked; }
    // Tells a screen reader of the change; the picture is the window's business.
    void setChecked(bool checked);

    // Pressed by a key or by a screen reader's action; a hidden lamp does nothing.
    void press();

Q_SIGNALS:
    void activated();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    Kind m_kind;
    bool m_checked = false;
    bool m_showFocus = false;
};
