#pragma once

#include "controls/Pictures.h"

#include <QWidget>

// An image control: shows a shared picture at its natural size, or stretched to the control.
// Stretching is nearest-neighbour, so the pixel art stays crisp at any scale.
class PictureBox : public QWidget
{
    Q_OBJECT

public:
    explicit PictureBox(QWidget *parent = nullptr);

    const Picture &picture() const { return m_picture; }
    void setPicture(Picture picture);
    void setStretch(bool stretch);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Picture m_picture;
    bool m_stretch = false;
};
