/*
 * Reads the values of one section from INI text, and sets values in that text with as few bytes
 * changed as it can. Both public functions walk the same path: nextLine cuts the bytes into
 * logical lines, forEachLine adds the section prefix, and fullKey joins prefix and name into the
 * key that is compared. Reading then passes the bytes after the "=" through unescapedValue and
 * textOf. Editing keeps byte offsets into the untouched input, collects the ranges to replace and
 * the lines to add, and joins them in one pass at the end. No state is kept between calls.
 */
#include "platform/IniText.h"

#include <QStringDecoder>

#include <algorithm>
#include <optional>

namespace {

const QByteArray byteOrderMark("\xef\xbb\xbf");

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// The bytes at which nextLine has to decide something; it steps over the others without a look at
// its quote state.
bool isSpecial(char c)
{
    return c == '\n' || c == '\r' || c == '"' || c == ';' || c == '=' || c == '\\';
}

// One logical line: [start, start + length), the "=" at `equals` (or -1).
struct LogicalLine
{
    qsizetype start = 0;
    qsizetype length = 0;
    qsizetype equals = -1;
};

// The next logical line from `pos`, which it moves past it. Blank lines and comment lines are
// skipped; a ";" outside quotes ends the line; a quote or a backslash carries it over a break.
bool nextLine(const QByteArray &data, qsizetype &pos, LogicalLine &line)
{
    const qsizetype size = data.size();
    bool inQuotes = false;
    // The caller hands in the same struct for each line, so the "=" of the line before has to be
    // forgotten.
    line.equals = -1;
    qsizetype start = pos;
    while (start < size && isSpace(data.at(start)))
        ++start;

    qsizetype i = start;
    while (i < size) {
        const char ch = data.at(i);
        if (!isSpecial(ch)) {
            ++i;
            continue;
        }
        ++i;
        if (ch == '=') {
            // Only the first "=" outside quotes parts name and value: "a=b=c" is the name "a" with
            // the value "b=c".
            if (!inQuotes && line.equals == -1)
                line.equals = i - 1;
        } else if (ch == '\n' || ch == '\r') {
            if (i == start + 1) {
                ++start;
            } else if (!inQuotes) {
                // The break stays unread and out of the line's length; the next call skips it as
                // leading space.
                --i;
                break;
            }
        } else if (ch == '\\') {
            // The character after a backslash is taken unseen, so an escaped quote does not toggle
            // `inQuotes` and an escaped break does not end the line. A two-character break, in
            // either order, counts as one.
            if (i < size) {
                const char next = data.at(i++);
                if (i < size) {
                    const char after = data.at(i);
                    if ((next == '\n' && after == '\r') || (next == '\r' && after == '\n'))
                        ++i;
                }
            }
        } else if (ch == '"') {
            inQuotes = !inQuotes;
        } else { // ';'
            // A ";" as the line's first character makes a comment line: the scan drops it with the
            // blank space after it and starts afresh at the next text, still in the same call.
            if (i == start + 1) {
                while (i < size && data.at(i) != '\n' && data.at(i) != '\r')
                    ++i;
                while (i < size && isSpace(data.at(i)))
                    ++i;
                start = i;
            } else if (!inQuotes) {
                // The ";" is left for the next call, which finds it as a first character and skips
                // the comment. For "x=1 ; note" the line is "x=1 ", its trailing space included.
                --i;
                break;
            }
        }
    }
    pos = i;
    line.start = start;
    line.length = i - start;
    // Empty only when the data has run out, which is what ends the loop in forEachLine.
    return line.length > 0;
}

// A name as written in the file: "%XX" and "%UXXXX" stand for one character.
QString unescapedName(QByteArrayView raw)
{
    QString result;
    qsizetype i = 0;
    const qsizetype to = raw.size();
    while (i < to) {
        const char ch = raw.at(i);
        // Plain text is decoded as a whole run up to the next "%", so that a UTF-8 character of
        // several bytes is not split. A "%" that ends the name is plain text too.
        if (ch != '%' || i == to - 1) {
            qsizetype j = i + 1;
            while (j < to && raw.at(j) != '%')
                ++j;
            result += QString::fromUtf8(raw.sliced(i, j - i));
            i = j;
            continue;
        }
        qsizetype firstDigit = i + 1;
        int digits = 2;
        // "%20" takes two hex digits from just after the "%", "%U3042" four from after the "U".
        // Each escape gives one UTF-16 unit, so a character beyond the first 65536 needs two of
        // them.
        if (raw.at(i + 1) == 'U') {
            ++firstDigit;
            digits = 4;
        }
        bool ok = false;
        const ushort code =
            firstDigit + digits <= to ? raw.sliced(firstDigit, digits).toUShort(&ok, 16) : ushort(0);
        // With too few digits or wrong ones the "%" stands for itself, and reading goes on right
        // after it: "%zz" stays "%zz".
        if (!ok) {
            result += QLatin1Char('%');
            ++i;
            continue;
        }
        result += QChar(code);
        i = firstDigit + digits;
    }
    return result;
}

// Without empty parts: "/a//b/" is "a/b".
QString normalizedKey(const QString &key)
{
    return key.split(QLatin1Char('/'), Qt::SkipEmptyParts).join(QLatin1Char('/'));
}

// Spaces and tabs before `limit` stay: unescapedValue sets it past the last escape, so a tab
// written as "\t" survives while blanks typed after it go.
void chopTrailingSpaces(QString &text, qsizetype limit)
{
    qsizetype n = text.size();
    while (n > limit && (text.at(n - 1) == QLatin1Char(' ') || text.at(n - 1) == QLatin1Char('\t')))
        --n;
    text.truncate(n);
}

bool isHexDigit(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    // Setting bit 0x20 turns an upper-case letter into its lower-case one: "F" becomes "f", which
    // gives 5 + 10 = 15. The caller has checked isHexDigit first.
    return (c | 0x20) - 'a' + 10;
}

// A value's text: quotes removed, escapes resolved, spaces around unquoted text dropped. An
// unquoted "," makes it a list, which is no text of ours: nothing then.
std::optional<QString> unescapedValue(QByteArrayView raw)
{
    static const char escapes[][2] = {{'a', '\a'}, {'b', '\b'}, {'f', '\f'}, {'n', '\n'},
                                      {'r', '\r'}, {'t', '\t'}, {'v', '\v'}, {'"', '"'},
                                      {'?', '?'}, {'\'', '\''}, {'\\', '\\'}};
    QString text;
    bool inQuotes = false;
    bool quoted = false;
    qsizetype i = 0;
    const qsizetype size = raw.size();
    const auto skipSpaces = [&] {
        while (i < size && (raw.at(i) == ' ' || raw.at(i) == '\t'))
            ++i;
    };
    skipSpaces();
    qsizetype chopLimit = 0;
    while (i < size) {
        const char ch = raw.at(i);
        if (ch == '\\') {
            ++i;
            if (i >= size)
                return text;
            const char code = raw.at(i++);
            const auto *known = std::find_if(std::begin(escapes), std::end(escapes),
                                             [code](const char(&e)[2]) { return e[0] == code; });
            if (known != std::end(escapes)) {
                text += QLatin1Char((*known)[1]);
                chopLimit = text.size();
                continue;
            }
            // "\x41" and "\101" both give "A": hex runs 0, 4, 65 and octal 1, 8, 65. As many
            // digits as follow are taken, and only the low 16 bits of the number are kept.
            if (code == 'x' || (code >= '0' && code <= '7')) {
                const bool hex = code == 'x';
                // An "\x" with no hex digit after it adds nothing to the text.
                if (hex && (i >= size || !isHexDigit(raw.at(i)))) {
                    if (i >= size)
                        return text;
                    chopLimit = text.size();
                    continue;
                }
                char16_t value = hex ? 0 : char16_t(code - '0');
                while (i < size && (hex ? isHexDigit(raw.at(i)) : (raw.at(i) >= '0' && raw.at(i) <= '7'))) {
                    value = char16_t(hex ? (value << 4) + hexValue(raw.at(i)) : (value << 3) + (raw.at(i) - '0'));
                    ++i;
                }
                text += QChar(value);
                chopLimit = text.size();
                continue;
            }
            // A backslash before a line break joins the two lines with nothing between them; both
            // characters of a two-character break are passed over. Any other unknown escape is
            // dropped, its letter included.
            if ((code == '\n' || code == '\r') && i < size) {
                const char after = raw.at(i);
                if ((after == '\n' || after == '\r') && after != code)
                    ++i;
            }
            chopLimit = text.size();
        } else if (ch == '"') {
            ++i;
            quoted = true;
            inQuotes = !inQuotes;
            // Spaces after a closing quote are not part of the value, while those inside the
            // quotes were taken with the text.
            if (!inQuotes)
                skipSpaces();
        } else if (ch == ',' && !inQuotes) {
            return std::nullopt;
        } else {
            qsizetype j = i + 1;
            // The run ends only at ASCII characters, which never occur inside a longer UTF-8
            // sequence, so decoding it piece by piece is sound. Inside quotes a comma is plain
            // text: "1,2" in quotes is one value.
            while (j < size && raw.at(j) != '\\' && raw.at(j) != '"' && (raw.at(j) != ',' || inQuotes))
                ++j;
            if (j < size && raw.at(j) == ',' && !inQuotes) {
                // A list: no text of ours.
                return std::nullopt;
            }
            text += QString::fromUtf8(raw.sliced(i, j - i));
            i = j;
        }
    }
    if (!quoted)
        chopTrailingSpaces(text, chopLimit);
    return text;
}

// "@..." values are serialised values of other types; "@String(...)" and "@@..." are text.
std::optional<QString> textOf(const QString &value)
{
    if (!value.startsWith(QLatin1Char('@')))
        return value;
    if (value.endsWith(QLatin1Char(')'))) {
        // The prefix is eight characters long: "@String(abc)" loses these and the closing bracket,
        // which leaves "abc".
        if (value.startsWith(QLatin1String("@String(")))
            return value.sliced(8).chopped(1);
        for (const char *other : {"@ByteArray(", "@Variant(", "@DateTime(", "@Rect(", "@Size(", "@Point("}) {
            if (value.startsWith(QLatin1String(other)))
                return std::nullopt;
        }
        if (value == QLatin1String("@Invalid()"))
            return std::nullopt;
    }
    // A doubled "@" stands for one at the start of a text: "@@home" is "@home".
    if (value.startsWith(QLatin1String("@@")))
        return value.sliced(1);
    return value;
}

// Every logical line of `data` with the section it stands in, to `visit(line, sectionPrefix)`;
// for a section's own line `equals` is -1 and the prefix is the new one.
template <typename Visit>
void forEachLine(const QByteArray &data, Visit visit)
{
    // The mark is stepped over, not cut off, so each offset in `line` counts from the start of
    // `data` and an edit carries the mark along.
    qsizetype pos = data.startsWith(byteOrderMark) ? byteOrderMark.size() : 0;
    QString prefix;
    LogicalLine line;
    while (nextLine(data, pos, line)) {
        if (data.at(line.start) == '[') {
            const qsizetype close = data.indexOf(']', line.start);
            // The "]" is searched for in all that follows, so one found beyond this line is not
            // its own; the name then runs to the line's end.
            const qsizetype end = close == -1 || close >= line.start + line.length ? line.start + line.length : close;
            const QByteArray name = data.sliced(line.start + 1, end - line.start - 1).trimmed();
            // "[General]" stands for no section, hence the empty prefix that fullKey turns down. A
            // section really called General is written "[%General]" and gets the prefix
            // "General/".
            if (name.compare("general", Qt::CaseInsensitive) == 0)
                prefix.clear();
            else if (name.compare("%general", Qt::CaseInsensitive) == 0)
                prefix = QString::fromLatin1(name.sliced(1)) + QLatin1Char('/');
            else
                prefix = unescapedName(name) + QLatin1Char('/');
            visit(line, prefix, true);
            continue;
        }
        visit(line, prefix, false);
    }
}

// The key's full name, or nothing for one outside every section: the toolkit does not read
// those as keys of a section, slashes or not.
QString fullKey(const QByteArray &data, const LogicalLine &line, const QString &prefix)
{
    if (prefix.isEmpty())
        return QString();
    qsizetype keyEnd = line.equals;
    while (keyEnd > line.start && (data.at(keyEnd - 1) == ' ' || data.at(keyEnd - 1) == '\t'))
        --keyEnd;
    return normalizedKey(prefix + unescapedName(QByteArrayView(data).sliced(line.start, keyEnd - line.start)));
}

// Where the line after `line` begins: past the rest of its physical line and one break.
qsizetype afterLine(const QByteArray &data, const LogicalLine &line, QByteArray *lineBreak)
{
    qsizetype p = line.start + line.length;
    while (p < data.size() && data.at(p) != '\n' && data.at(p) != '\r')
        ++p;
    if (p < data.size()) {
        const qsizetype breakLength = data.at(p) == '\r' && p + 1 < data.size() && data.at(p + 1) == '\n' ? 2 : 1;
        *lineBreak = data.sliced(p, breakLength);
        return p + breakLength;
    }
    return p;
}

} // namespace

namespace IniText {

QHash<QString, QString> sectionValues(const QByteArray &data, const QString &section)
{
    QHash<QString, QString> values;
    // The closing slash keeps "window/x" out of the section "win". Keys of nested sections do
    // match, and keep the rest of their path: "win/pos/x" is returned as "pos/x".
    const QString inSection = normalizedKey(section) + QLatin1Char('/');
    forEachLine(data, [&](const LogicalLine &line, const QString &prefix, bool header) {
        if (header || line.equals == -1)
            return;
        const QString key = fullKey(data, line, prefix);
        if (!key.startsWith(inSection))
            return;
        const QByteArrayView value =
            QByteArrayView(data).sliced(line.equals + 1, line.start + line.length - line.equals - 1);
        // The last one read stands, as for a key given twice.
        const std::optional<QString> unescaped = unescapedValue(value);
        const std::optional<QString> text = unescaped ? textOf(*unescaped) : std::nullopt;
        if (text)
            values.insert(key.sliced(inSection.size()), *text);
        else
            values.remove(key.sliced(inSection.size()));
    });
    return values;
}

std::optional<QByteArray> withValues(const QByteArray &data, const QString &section,
                                     const QList<std::pair<QString, QString>> &values)
{
    const QString inSection = normalizedKey(section);
    // Byte ranges of `data`, gathered in ascending order. The copying below relies on their not
    // overlapping, so a name may stand in `values` only once.
    struct Replacement
    {
        qsizetype start;
        qsizetype end;
        QByteArray text;
    };
    QList<Replacement> replacements;
    QList<bool> found(values.size(), false);
    // Made once: a file of a million lines compares each of its keys with every one of these.
    QStringList wanted;
    for (const auto &value : values)
        wanted.append(inSection + QLatin1Char('/') + value.first);
    std::optional<qsizetype> sectionEnd; // after the last line of the section's last part
    QByteArray lineBreak("\n");
    bool inOurs = false;
    bool runsOn = false;

    forEachLine(data, [&](const LogicalLine &line, const QString &prefix, bool header) {
        if (header) {
            inOurs = normalizedKey(prefix) == inSection;
            if (inOurs)
                sectionEnd = afterLine(data, line, &lineBreak);
            return;
        }
        // Moves on with each line of the section, so new lines go right after its last one, ahead
        // of blank or comment lines that follow.
        if (inOurs)
            sectionEnd = afterLine(data, line, &lineBreak);
        if (line.equals == -1)
            return;
        const QString key = fullKey(data, line, prefix);
        // A key given more than once has each of its lines rewritten. For "x = 1" set to 2 the
        // part up to the "=" is kept, which gives "x =2".
        for (qsizetype i = 0; i < values.size(); ++i) {
            if (key != wanted[i])
                continue;
            const QByteArrayView old = QByteArrayView(data).sliced(line.start, line.length);
            runsOn = runsOn || old.contains('\n') || old.contains('\r');
            // The name as the user wrote it, then the new value; a comment after it stays.
            replacements.append({line.start, line.start + line.length,
                                 data.sliced(line.start, line.equals + 1 - line.start) + values[i].second.toUtf8()});
            found[i] = true;
        }
    });

    if (runsOn)
        return std::nullopt;

    QList<std::pair<QString, QString>> missing;
    for (qsizetype i = 0; i < values.size(); ++i) {
        if (!found[i])
            missing.append(values[i]);
    }
    std::sort(missing.begin(), missing.end(), [](const auto &a, const auto &b) { return a.first < b.first; });

    QByteArray added;
    qsizetype insertAt = data.size();
    if (!missing.isEmpty()) {
        if (sectionEnd) {
            insertAt = *sectionEnd;
        } else {
            // No line of the section has shown which break to use, so the file as a whole decides.
            // Adding y=2 in "[b]" to a file ending in "x=1" appends a break, an empty line, "[b]"
            // and "y=2".
            if (data.contains("\r\n"))
                lineBreak = "\r\n";
            if (!data.isEmpty() && !data.endsWith('\n') && !data.endsWith('\r'))
                added += lineBreak;
            // A blank line between sections, as the toolkit writes them.
            if (!data.isEmpty() && !(data + added).endsWith(lineBreak + lineBreak))
                added += lineBreak;
            added += "[" + section.toUtf8() + "]" + lineBreak;
        }
        // A section that ends the file without a line break gets one before the new lines.
        if (sectionEnd && insertAt == data.size() && !data.isEmpty() && !data.endsWith('\n') && !data.endsWith('\r'))
            added += lineBreak;
        // Written without quotes or escapes, like the replaced values, so a value holding a ";" or
        // a "," would not read back as it was given.
        for (const auto &[name, value] : missing)
            added += name.toUtf8() + "=" + value.toUtf8() + lineBreak;
    }

    QByteArray result;
    result.reserve(data.size() + added.size() + 64);
    // Everything in `data` before `copied` has been dealt with. With "[a]", "x=1" and "\n" breaks,
    // setting x=2 and y=3 replaces bytes 4 to 7 and inserts at 8: the loop stops at 7, the break
    // is copied, then "y=3" follows.
    qsizetype copied = 0;
    bool inserted = missing.isEmpty();
    for (const Replacement &r : replacements) {
        // A matching key may stand under another header after the insertion point, so the new
        // lines can fall due between two replacements.
        if (!inserted && insertAt <= r.start) {
            result += QByteArrayView(data).sliced(copied, insertAt - copied);
            result += added;
            copied = insertAt;
            inserted = true;
        }
        result += QByteArrayView(data).sliced(copied, r.start - copied);
        result += r.text;
        copied = r.end;
    }
    if (!inserted) {
        result += QByteArrayView(data).sliced(copied, insertAt - copied);
        result += added;
        copied = insertAt;
    }
    result += QByteArrayView(data).sliced(copied);
    return result;
}

} // namespace IniText
