#pragma once

#include <QPoint>
#include <QSize>

#include <optional>

class QWidget;
class ScreenService;

// The help viewer's sizes in twips. The outer size includes the frame the window manager
// draws and the inner (client) size does not; the frame is known only once the window manager
// has framed the shown window, so an outer size asked for before that is made good then.
class ViewerGeometry
{
public:
    explicit ViewerGeometry(QWidget *window);

    double outerHeightTwips() const;
    double outerWidthTwips() const;
    double innerWidthTwips() const;
    void setOuterHeightTwips(double twips);
    void setOuterWidthTwips(double twips);

    // The stored outer size (twips) of a viewer opening at `at` (pixels): as stored up to what
    // the user can make; nothing stored opens at `damagedSmallest`, too much is bounded by the
    // screen.
    void restoreStoredSize(const QSize &stored, const QSize &damagedSmallest, const QPoint &at,
                           const ScreenService &screens);

    // The size as it stands is the outer size to keep once the frame is known.
    void keepOuterSizeToFit();
    // Makes that outer size good, the first time the frame is known.
    void fitOuterSizeToFrame();

private:
    QSize frameExtra() const;

    QWidget *m_window;
    // The outer size asked for before the window manager framed the window, in pixels.
    std::optional<QSize> m_outerSizeToFit;
};
