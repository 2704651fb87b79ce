/*
 * Each call leaves its trace in public fields of the double it was made on, and platform() hands
 * those same doubles to the program, so a test sets answers and reads results on its TestPlatform.
 */
#include "tests/doubles/TestPlatform.h"

std::optional<QString> MemorySettingsBackend::read(const QString &key) const
{
    const auto it = values.constFind(key);
    if (it == values.constEnd())
        return std::nullopt;
    return *it;
}

void MemorySettingsBackend::write(const QString &key, const QString &value)
{
    values.insert(key, value);
    writeOrder.append(key);
}

bool MemorySettingsBackend::flush(QString *why)
{
    // Counted before the outcome is decided, so refused saves count too.
    ++flushes;
    if (failFlush) {
        *why = QStringLiteral("the test store refuses to save");
        return false;
    }
    return true;
}

int ScriptedMessageBox::show(QWidget *, const QString &text, int style, const QString &caption)
{
    // Recorded before whileShown runs, so the callback can look at the box; answer is read after
    // it, so the callback can still change it.
    shown.append({text, style, caption});
    if (whileShown)
        whileShown();
    return answer;
}

std::optional<QColor> ScriptedColorDialog::choose(QWidget *, const QColor &initial)
{
    openedOn.append(initial);
    return answer;
}

void RecordingStacking::setOnTop(QWidget *, bool onTop)
{
    onTopCalls.append(onTop);
}

void RecordingStacking::hideFromTaskbar(QWidget *)
{
    ++taskbarHides;
}

Platform TestPlatform::platform()
{
    return {tick, store, messageBox, colorDialog, stacking, clipboard, screens, pointer, location, process};
}
