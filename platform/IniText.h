#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>

#include <optional>
#include <utility>

// The settings file's text, read and edited as the INI files the toolkit writes are read:
// logical lines (a quoted value or a backslash may carry one over the line break, a ";" starts
// a comment), sections in brackets, "%XX" escapes in names, quoted and escaped values.
//
// Editing changes only the lines of the keys it sets and adds the missing ones; every other
// byte, the user's other sections, comments and lines it cannot make sense of included, stays
// as it was.
namespace IniText {

// The text values of `section`'s keys. A leading UTF-8 byte-order mark is skipped, as an
// editor may write one. Values that are not text (lists, serialised values) are left out.
QHash<QString, QString> sectionValues(const QByteArray &data, const QString &section);

// `data` with each key of `values` set in `section`: its lines rewritten in place, the keys
// that are not there yet added at the end of the section's last part (in name order), the
// section added at the end when there is none. Keys and values are plain names and numbers.
// Nothing when a key's old value runs on over line breaks (an open quote takes in the lines
// after it): rewriting it would take those lines with it.
std::optional<QByteArray> withValues(const QByteArray &data, const QString &section,
                                     const QList<std::pair<QString, QString>> &values);

} // namespace IniText
