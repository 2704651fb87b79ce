#pragma once

#include "platform/Platform.h"

#include <QColor>
#include <QHash>
#include <QList>
#include <QRect>
#include <QStringList>

#include <functional>
#include <optional>

// Doubles of the operating system for the unit tests: what the program asks of it is recorded,
// and what it answers is scripted by the test.

class FakeTickCounter final : public TickCounter
{
public:
    // Each read returns `now`, then moves it on by `step`: a clock that runs as fast as asked.
    quint32 milliseconds() const override
    {
        ++reads;
        const quint32 read = now;
        now += step;
        return read;
    }
    mutable quint32 now = 0;
    quint32 step = 0;
    mutable qint64 reads = 0;
};

class MemorySettingsBackend final : public SettingsBackend
{
public:
    std::optional<QString> read(const QString &key) const override;
    void write(const QString &key, const QString &value) override;
    bool flush(QString *why) override;

    QHash<QString, QString> values;
    QStringList writeOrder; // every key in the order written
    int flushes = 0;
    bool failFlush = false;
};

class ScriptedMessageBox final : public MessageBoxService
{
public:
    struct Shown
    {
        QString text;
        int style;
        QString caption;
    };
    int show(QWidget *owner, const QString &text, int style, const QString &caption) override;

    QList<Shown> shown;
    int answer = MessageBoxResult::ok;
    // Runs while a box is up, before it is answered: a user who takes their time.
    std::function<void()> whileShown;
};

class ScriptedColorDialog final : public ColorDialogService
{
public:
    std::optional<QColor> choose(QWidget *owner, const QColor &initial) override;

    QList<QColor> openedOn;          // the colour each dialog started from
    std::optional<QColor> answer;    // nothing = Cancel
};

class RecordingStacking final : public WindowStacking
{
public:
    void setOnTop(QWidget *window, bool onTop) override;
    void hideFromTaskbar(QWidget *window) override;

    QList<bool> onTopCalls;
    int taskbarHides = 0;
};

class MemoryClipboard final : public ClipboardService
{
public:
    void setText(const QString &text) override { this->text = text; ++writes; }
    QString text;
    int writes = 0;
};

class FixedScreens final : public ScreenService
{
public:
    // The first screen is the primary one.
    QSize primarySize() const override { return screens.isEmpty() ? QSize() : screens.first().size(); }
    QRect primaryGeometry() const override { return screens.isEmpty() ? QRect() : screens.first(); }
    QList<QRect> geometries() const override { return screens; }
    QList<QRect> availableGeometries() const override { return available.isEmpty() ? screens : available; }
    QList<QRect> screens{QRect(0, 0, 1920, 1080)};
    QList<QRect> available; // what windows may cover of each screen; empty: all of it
};

class CountingMousePointer final : public MousePointerService
{
public:
    void setBusy() override { busy = true; ++busyCalls; }
    void setDefault() override { busy = false; }
    bool busy = false;
    int busyCalls = 0;
};

class FixedProgramLocation final : public ProgramLocation
{
public:
    QString directory() const override { return folder; }
    QString folder;
};

class RecordingProcessControl final : public ProcessControl
{
public:
    void endNow(int status) override { endedWith = status; }
    std::optional<int> endedWith;
};

// All the doubles, bundled as the windows take them.
struct TestPlatform
{
    FakeTickCounter tick;
    MemorySettingsBackend store;
    ScriptedMessageBox messageBox;
    ScriptedColorDialog colorDialog;
    RecordingStacking stacking;
    MemoryClipboard clipboard;
    FixedScreens screens;
    CountingMousePointer pointer;
    FixedProgramLocation location;
    RecordingProcessControl process;

    Platform platform();
};
