// Stored setting text → number, for every key of the table: never a crash, a state number
// always within 16 bits, and whatever is read is written back as text that reads the same.
//
// The settings file's text, edited: never a crash; where the edit reads back as written (else
// the store keeps the old file beside a clean one), it changed only what it had to: the edit
// again changes nothing, the section's other keys read as before, and a file without lines of
// ours keeps every byte, in order.

#include "app/Int16.h"
#include "platform/IniText.h"
#include "settings/Settings.h"

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>

namespace {

void decodeEveryKey(const QString &text)
{
    for (const SettingKey &key : Key::all) {
        const std::optional<qint32> value = Settings::decode(key, text);
        if (!value)
            continue;
        if (key.kind == SettingKind::state && !Int16::fits(*value))
            __builtin_trap();
        if (Settings::decode(key, QString::number(*value)) != value)
            __builtin_trap();
    }
}

// Whether `inner` is `outer` with some bytes taken out: the bytes of `inner` appear in
// `outer` in their order.
bool isKeptIn(const QByteArray &inner, const QByteArray &outer)
{
    qsizetype at = 0;
    for (const char c : inner) {
        at = outer.indexOf(c, at);
        if (at < 0)
            return false;
        ++at;
    }
    return true;
}

void editFile(const QByteArray &file)
{
    const QString section = QStringLiteral("Settings");
    const QList<std::pair<QString, QString>> values{{QStringLiteral("TEVO_Top"), QStringLiteral("-15")},
                                                    {QStringLiteral("TEVO_Left"), QStringLiteral("3000")}};
    const QHash<QString, QString> before = IniText::sectionValues(file, section);
    const std::optional<QByteArray> edit = IniText::withValues(file, section, values);
    if (!edit)
        return; // kept beside a clean file by the store
    const QByteArray edited = *edit;
    const QHash<QString, QString> after = IniText::sectionValues(edited, section);
    for (const auto &[key, value] : values) {
        if (after.value(key) != value)
            return; // kept beside a clean file by the store
    }
    // The other keys of the section read as before.
    for (auto it = before.cbegin(); it != before.cend(); ++it) {
        if (it.key() != values[0].first && it.key() != values[1].first && after.value(it.key()) != it.value())
            __builtin_trap();
    }
    if (IniText::withValues(edited, section, values) != std::optional<QByteArray>(edited))
        __builtin_trap();
    // Without lines of ours, the edit only adds: every old byte is still there, in order.
    if (!file.contains("TEVO_Top") && !file.contains("TEVO_Left") && !isKeptIn(file, edited))
        __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    decodeEveryKey(QString::fromUtf8(bytes));
    editFile(bytes);
    return 0;
}
