#include "platform/LookSize.h"

#include "platform/DesktopWorkarounds.h"
#include "platform/WindowPlace.h"

#include <QEvent>
#include <QRegion>
#include <QWidget>

LookSize::LookSize(QWidget *window)
    : QObject(window)
    , m_window(window)
{
    window->installEventFilter(this);
}

void LookSize::apply(QSize size)
{
    const QSize old = m_look;
    m_look = size;
    // Bounds that hold both looks let the window change size; never none, or a window manager
    // reading the hints meanwhile would take the window for one it may size as it likes.
    if (fixesSizeHints() && !old.isEmpty()) {
        m_window->setMinimumSize(old.boundedTo(size));
        m_window->setMaximumSize(old.expandedTo(size));
    }
    // Qt's idea of the place can be stale for a window the window manager framed where it
    // opened: the window system is asked where the window stands instead.
    WindowPlace::resizeInPlace(m_window, size);
    if (fixesSizeHints())
        m_window->setFixedSize(size);
    clipToLook();
}

// Without a fixed size, stumpwm maximises the window, notion tiles it, and the float rules of
// tiling window managers for fixed-size windows never apply.
// desktop-workaround: fixed-size-per-look
bool LookSize::fixesSizeHints()
{
    return DesktopWorkarounds::appliesWhereSeen(DesktopWorkarounds::fixedSizePerLook);
}

// Where a window manager makes the window larger than its look anyway, the window is shaped
// to the look: what lies beyond is not drawn, and clicks there reach what is below.
// desktop-workaround: clipped-to-look
void LookSize::clipToLook()
{
    if (!DesktopWorkarounds::appliesWhereSeen(DesktopWorkarounds::clippedToLook) || m_look.isEmpty())
        return;
    const QSize size = m_window->size();
    if (size.width() > m_look.width() || size.height() > m_look.height())
        m_window->setMask(QRegion(QRect(QPoint(0, 0), m_look)));
    else if (!m_window->mask().isEmpty())
        m_window->clearMask();
}

bool LookSize::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_window && event->type() == QEvent::Resize)
        clipToLook();
    return false;
}
