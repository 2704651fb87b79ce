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
    showLamps(true);
    setTextFont(framedFontPoints, true);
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
    // The pin lies outside the shrunken window; hidden, a screen reader neither shows nor
    // presses it, so its state stays until the framed look returns.
    showLamps(false);
    setTextFont(compactFontPoints, false);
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
    const QFont font = m_controls.text->font();
    if (font.pointSizeF() == largeUptimeFontPoints)
        return;
    setTextFont(largeUptimeFontPoints, font.bold());
    fitToNewText();
}

void Layouts::fitToNewText()
{
    if (m_label2AutoSize)
        m_controls.text->adjustSize();
}

void Layouts::showLamps(bool shown)
{
    m_controls.optionsLamp->setVisible(shown);
    m_controls.pinLamp->setVisible(shown);
}

void Layouts::setTextFont(double points, bool bold)
{
    QFont font = m_controls.text->font();
    font.setPointSizeF(points);
    font.setBold(bold);
    m_controls.text->setFont(font);
}
