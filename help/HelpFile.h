#pragma once

#include <QString>
#include <QStringView>

#include <optional>

// The help text: HELP.Dat in the program's folder, in the Japanese code page, read whole.
namespace HelpFile {

// `directory` + "HELP.Dat", with one separator between them.
QString pathIn(const QString &directory);

// The largest file the text box opens within a few seconds and a few hundred MB, by
// measurement (bench/help_bound.py): a longer single line or more lines cost far more.
constexpr qint64 maxBytes = 4 * 1024 * 1024;
constexpr qsizetype maxLines = 400'000;

// The text with every line ended by CR LF, or nothing when the file cannot be read or is
// larger than the bounds above.
std::optional<QString> read(const QString &path);

// Lines end at LF, CR LF or a lone CR; each ends in CR LF in the result, the last one too.
QString withCrLfLines(QStringView text);

} // namespace HelpFile
