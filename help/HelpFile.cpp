#include "help/HelpFile.h"

#include "platform/Cp932.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace HelpFile {

namespace {

const QString fileName = QStringLiteral("HELP.Dat");
const QString crLf = QStringLiteral("\r\n");

} // namespace

QString pathIn(const QString &directory)
{
    if (directory.endsWith(QDir::separator()))
        return directory + fileName;
    return directory + QDir::separator() + fileName;
}

std::optional<QString> read(const QString &path)
{
    // Only a plain file: opening a pipe blocks, and a device may never end.
    if (!QFileInfo(path).isFile())
        return std::nullopt;
    QFile file(path);
    if (file.size() > maxBytes || !file.open(QIODevice::ReadOnly))
        return std::nullopt;
    // One byte more than allowed tells a file that grew since it was measured.
    const QByteArray bytes = file.read(maxBytes + 1);
    if (file.error() != QFileDevice::NoError || bytes.size() > maxBytes)
        return std::nullopt;
    QString text = withCrLfLines(Cp932::decode(bytes));
    if (text.count(crLf) > maxLines)
        return std::nullopt;
    return text;
}

QString withCrLfLines(QStringView text)
{
    // One pass into one reserved string: a long file costs no more than its length.
    QString lines;
    lines.reserve(text.size() + text.size() / 16 + crLf.size());
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c != QLatin1Char('\n') && c != QLatin1Char('\r'))
            continue;
        lines.append(text.mid(start, i - start)).append(crLf);
        if (c == QLatin1Char('\r') && i + 1 < text.size() && text[i + 1] == QLatin1Char('\n'))
            ++i;
        start = i + 1;
    }
    if (start < text.size())
        lines.append(text.mid(start)).append(crLf);
    return lines;
}

} // namespace HelpFile
