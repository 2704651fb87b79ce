// Stored setting text → number, for every key of the table: never a crash, a state number
// always within 16 bits, and whatever is read is written back as text that reads the same.

#include "app/Int16.h"
#include "settings/Settings.h"

#include <QString>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    for (const SettingKey &key : Key::all) {
        const std::optional<qint32> value = Settings::decode(key, text);
        if (!value)
            continue;
        if (key.kind == SettingKind::state && !Int16::fits(*value))
            __builtin_trap();
        if (Settings::decode(key, QString::number(*value)) != value)
            __builtin_trap();
    }
    return 0;
}
