#include "help/ViewerGeometry.h"

#include "app/Int16.h"
#include "app/ScreenFit.h"
#include "app/Twips.h"
#include "platform/Desktop.h"

#include <QWidget>

#include <algorithm>

namespace {

// A stored size opens as stored, down to the smallest the window takes (its border can be
// dragged that small), up to the larger of the 16-bit range and twice the whole desktop, which
// DOWN and WIDE reach past the screen's edge. Zero or below, or beyond the top, is damage: it
// opens at the smallest that UP and NARROW make, or bounded by the screen.
constexpr double largestStoredInDesktops = 2;

// One side of a stored size, in twips: as stored within what the user can make (up to
// `userLargest`; the window itself keeps to the smallest it takes), else damage: `damagedSmallest`
// for nothing at all, `damagedLargest`, what the screen holds, for too much.
double restoredOuter(qint64 stored, int damagedSmallest, double userLargest, double damagedLargest)
{
    if (stored <= 0)
        return damagedSmallest;
    if (stored > std::max<double>(Int16::max, userLargest))
        return std::max<double>(damagedSmallest, damagedLargest);
    return double(stored);
}

} // namespace

ViewerGeometry::ViewerGeometry(QWidget *window)
    : m_window(window)
{
}

void ViewerGeometry::restoreStoredSize(const QSize &stored, const QSize &damagedSmallest, const QPoint &at,
                                       const ScreenService &screens)
{
    // A damaged size would open a window of thousands of screens: it is bounded by the free
    // area of the screen the viewer opens on.
    const QList<QRect> all = screens.geometries();
    QRect desktop;
    for (const QRect &screen : all)
        desktop |= screen;
    const QSize wanted(Twips::toPixels(std::max<double>(stored.width(), damagedSmallest.width())),
                       Twips::toPixels(std::max<double>(stored.height(), damagedSmallest.height())));
    const QList<QRect> areas = screens.availableGeometries();
    // Off every screen, it opens on the primary one.
    const qsizetype screen = std::max<qsizetype>(0, ScreenFit::screenOf(QRect(at, wanted), all));
    const QRect area = screen < areas.size() ? areas[screen] : QRect(QPoint(), screens.primarySize());
    setOuterHeightTwips(restoredOuter(stored.height(), damagedSmallest.height(),
                                      largestStoredInDesktops * Twips::fromPixels(desktop.height()),
                                      Twips::fromPixels(area.height())));
    setOuterWidthTwips(restoredOuter(stored.width(), damagedSmallest.width(),
                                     largestStoredInDesktops * Twips::fromPixels(desktop.width()),
                                     Twips::fromPixels(area.width())));
}

QSize ViewerGeometry::frameExtra() const
{
    return m_window->frameGeometry().size() - m_window->size();
}

double ViewerGeometry::outerHeightTwips() const
{
    return Twips::fromPixels(m_window->frameGeometry().height());
}

double ViewerGeometry::outerWidthTwips() const
{
    return Twips::fromPixels(m_window->frameGeometry().width());
}

double ViewerGeometry::innerWidthTwips() const
{
    // The central area spans the whole client width; the menu bar only takes height.
    return Twips::fromPixels(m_window->width());
}

void ViewerGeometry::setOuterHeightTwips(double twips)
{
    if (m_window->isVisible())
        m_outerSizeToFit.reset();
    m_window->resize(m_window->width(), Twips::toPixels(twips) - frameExtra().height());
}

void ViewerGeometry::setOuterWidthTwips(double twips)
{
    if (m_window->isVisible())
        m_outerSizeToFit.reset();
    m_window->resize(Twips::toPixels(twips) - frameExtra().width(), m_window->height());
}

void ViewerGeometry::keepOuterSizeToFit()
{
    m_outerSizeToFit = m_window->size();
}

void ViewerGeometry::fitOuterSizeToFrame()
{
    // A window manager frames a new window only after it is shown; until then the outer size
    // cannot be told from the inner one. The first time the frame is known, the outer size
    // asked for at load is made good, so the viewer does not grow by its frame at every opening.
    if (!m_outerSizeToFit || !m_window->isVisible() || m_window->windowState() != Qt::WindowNoState)
        return;
    const QSize extra = frameExtra();
    if (extra.isNull())
        return;
    const QSize outer = *m_outerSizeToFit;
    m_outerSizeToFit.reset();
    // The toolkit keeps the window to its own minimum, which may leave nothing inside.
    m_window->resize((outer - extra).expandedTo(QSize(1, 1)));
}
