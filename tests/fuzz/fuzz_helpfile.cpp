// HELP.Dat bytes → decoded text → lines ended by CR LF: never a crash, every line break in the
// result is one CR LF, a non-empty text ends with one, and the decoder makes at most one
// character of each byte.

#include "help/HelpFile.h"
#include "platform/Cp932.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const QString decoded = Cp932::decode(bytes);
    if (decoded.size() > bytes.size())
        __builtin_trap();
    const QString lines = HelpFile::withCrLfLines(decoded);
    if (!decoded.isEmpty() && !lines.endsWith(QLatin1String("\r\n")))
        __builtin_trap();
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const bool cr = lines[i] == QLatin1Char('\r');
        const bool lf = lines[i] == QLatin1Char('\n');
        if (cr && (i + 1 >= lines.size() || lines[i + 1] != QLatin1Char('\n')))
            __builtin_trap();
        if (lf && (i == 0 || lines[i - 1] != QLatin1Char('\r')))
            __builtin_trap();
    }
    return 0;
}
