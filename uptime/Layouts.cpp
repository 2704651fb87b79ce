#include "uptime/Layouts.h"

#include "app/Twips.h"
#include "controls/SingleLineBorder.h"

#include <QLabel>

namespace {

// The framed layout.
constexpr QPoint framedLabel1At{370, 145};
constexpr TwipsRect framedLabel2Place{370, 270, 2010, 330};
constexpr double framedFontPoints = 12;
constexpr double compactFontPoints = 10;
constexpr double largeUptimeFontPoints = 10;

} // namespace

Layouts::Layouts(const Controls &controls)
    : m_controls(controls)
{
}

QSize Layouts::applyFramed(QSize frameSize)
{
    QLabel *text = m_controls.text;
    m_controls.optionsLamp->setVisible(true);
    m_controls.pinLamp->setVisible(true);
    QFont font = text->font();
    font.setPointSizeF(framedFontPoints);
    font.setBold(true);
    text->setFont(font);
    text->setFrameStyle(QFrame::NoFrame);
    m_label2AutoSize = false;
    m_controls.panel->move(Twips::toPixels(framedLabel1At.x(), framedLabel1At.y()));
    Twips::place(text, framedLabel2Place);
    // Fixed, so that a new text asks the window for no new layout every second.
    text->setFixedSize(text->size());
    text->setAlignment(Qt::AlignCenter);
    return frameSize;
}

QSize Layouts::applyCompact()
{
    QLabel *text = m_controls.text;
    m_controls.optionsLamp->setVisible(false);
    // The pin lies outside the shrunken window; hidden, a screen reader neither shows nor
    // presses it, so its state stays until the framed look returns.
    m_controls.pinLamp->setVisible(false);
    QFont font = text->font();
    font.setPointSizeF(compactFontPoints);
    font.setBold(false);
    text->setFont(font);
    SingleLineBorder::apply(text);
    text->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_label2AutoSize = true;
    text->setMinimumSize(0, 0);
    text->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    text->adjustSize();
    m_controls.panel->move(0, 0);
    text->move(0, 0);
    // Sized once, here: a text that grows later is clipped until the next switch.
    return text->size();
}

void Layouts::applyLargeUptimeFont()
{
    QLabel *text = m_controls.text;
    if (text->font().pointSizeF() == largeUptimeFontPoints)
        return;
    QFont font = text->font();
    font.setPointSizeF(largeUptimeFontPoints);
    text->setFont(font);
    fitToNewText();
}

void Layouts::fitToNewText()
{
    if (m_label2AutoSize)
        m_controls.text->adjustSize();
}
