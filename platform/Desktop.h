#pragma once

#include <QList>
#include <QRect>
#include <QSize>
#include <QString>

// Small services of the desktop that the windows use: the clipboard, the screens, the
// program-wide mouse pointer, the program's own folder and the end of the process.

class ClipboardService
{
public:
    virtual ~ClipboardService() = default;
    // Replaces the clipboard's content with plain text.
    virtual void setText(const QString &text) = 0;
};

class ScreenService
{
public:
    virtual ~ScreenService() = default;
    // Size of the primary screen in logical pixels.
    virtual QSize primarySize() const = 0;
    // Place and size of the primary screen, in the coordinates windows are placed in.
    virtual QRect primaryGeometry() const = 0;
    // Geometry of every screen, in the coordinates windows are placed in; the primary first.
    virtual QList<QRect> geometries() const = 0;
    // What windows may cover of each screen (less panels and docks), in the same order.
    virtual QList<QRect> availableGeometries() const = 0;
};

class MousePointerService
{
public:
    virtual ~MousePointerService() = default;
    virtual void setBusy() = 0;
    virtual void setDefault() = 0;
};

class ProgramLocation
{
public:
    virtual ~ProgramLocation() = default;
    // The folder of the running program file, links resolved, with no trailing separator
    // unless it is a root.
    virtual QString directory() const = 0;
};

class ProcessControl
{
public:
    virtual ~ProcessControl() = default;
    // Ends the process at once: no further events reach any window.
    virtual void endNow(int status) = 0;
};

class QtClipboard final : public ClipboardService
{
public:
    void setText(const QString &text) override;
};

class QtScreens final : public ScreenService
{
public:
    QSize primarySize() const override;
    QRect primaryGeometry() const override;
    QList<QRect> geometries() const override;
    QList<QRect> availableGeometries() const override;
};

class QtMousePointer final : public MousePointerService
{
public:
    void setBusy() override;
    void setDefault() override;

private:
    int m_busy = 0;
};

class RunningProgramLocation final : public ProgramLocation
{
public:
    QString directory() const override;
};

class ImmediateExit final : public ProcessControl
{
public:
    void endNow(int status) override;
};
