#include "platform/Cp932.h"

#include <QStringDecoder>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <iconv.h>

#include <cerrno>
#include <cstring>
#endif

// The structure of CP932 is decided here, byte by byte, and only the double-byte characters
// go to a converter. So every converter gives the same text for the same bytes: ICU's table
// swaps a few ASCII control codes, and each converter has its own idea of a broken sequence.
namespace {

constexpr char16_t replacement = 0xFFFD;
constexpr char16_t halfWidthKatakanaFirst = 0xFF61; // the character of byte 0xA1

bool isLeadByte(uchar b)
{
    return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}

bool isTrailByte(uchar b)
{
    return (b >= 0x40 && b <= 0x7E) || (b >= 0x80 && b <= 0xFC);
}

bool isHalfWidthKatakana(uchar b)
{
    return b >= 0xA1 && b <= 0xDF;
}

bool startsPair(const QByteArray &bytes, qsizetype i)
{
    return i + 1 < bytes.size() && isLeadByte(uchar(bytes[i])) && isTrailByte(uchar(bytes[i + 1]));
}

// Decodes a run of well-formed double-byte characters: one UTF-16 unit per pair, U+FFFD for a
// pair that the code page leaves unassigned.
using PairConverter = QString (*)(const QByteArray &pairs);

QString decodeWith(const QByteArray &bytes, PairConverter convert)
{
    QByteArray pairs;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        if (startsPair(bytes, i)) {
            pairs.append(bytes[i]).append(bytes[i + 1]);
            ++i;
        }
    }
    const QString characters = convert(pairs);
    Q_ASSERT(characters.size() == pairs.size() / 2);

    QString text;
    text.reserve(bytes.size());
    qsizetype next = 0;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const uchar b = uchar(bytes[i]);
        if (b < 0x80) {
            text.append(QChar(char16_t(b)));
        } else if (isHalfWidthKatakana(b)) {
            text.append(QChar(char16_t(halfWidthKatakanaFirst + (b - 0xA1))));
        } else if (startsPair(bytes, i)) {
            text.append(characters.at(next++));
            ++i;
        } else {
            // A lone lead byte leaves the byte after it to stand on its own, so a broken
            // character never swallows a line break.
            text.append(QChar(replacement));
        }
    }
    return text;
}

// A converter's output for a whole run only counts when it kept to one unit per pair;
// otherwise each pair is converted alone.
QString onePerPair(const QByteArray &pairs, const QString &whole, QString (*convertOne)(const QByteArray &))
{
    if (whole.size() == pairs.size() / 2)
        return whole;
    QString characters(pairs.size() / 2, QChar(replacement));
    for (qsizetype i = 0; i < characters.size(); ++i) {
        const QString one = convertOne(pairs.mid(2 * i, 2));
        if (one.size() == 1)
            characters[i] = one.at(0);
    }
    return characters;
}

bool qtKnowsCp932()
{
    static const bool knows = QStringDecoder("CP932").isValid();
    return knows;
}

QString convertWithQt(const QByteArray &pairs)
{
    QStringDecoder decoder("CP932", QStringConverter::Flag::Stateless);
    return decoder.decode(pairs);
}

QString convertPairsWithQt(const QByteArray &pairs)
{
    return onePerPair(pairs, convertWithQt(pairs), convertWithQt);
}

#ifdef Q_OS_WIN

constexpr UINT codePage932 = 932;

QString convertWithWindows(const QByteArray &pairs)
{
    if (pairs.isEmpty())
        return {};
    QString characters(pairs.size(), Qt::Uninitialized);
    const int written = MultiByteToWideChar(codePage932, MB_ERR_INVALID_CHARS, pairs.constData(),
                                            int(pairs.size()),
                                            reinterpret_cast<wchar_t *>(characters.data()),
                                            int(characters.size()));
    // Zero: some pair is unassigned, and the call converts all or nothing.
    characters.truncate(written > 0 ? written : 0);
    return characters;
}

QString convertPairsWithSystem(const QByteArray &pairs)
{
    return onePerPair(pairs, convertWithWindows(pairs), convertWithWindows);
}

#else

QString convertWithIconv(const QByteArray &pairs)
{
    const iconv_t converter = iconv_open("UTF-8", "CP932");
    if (converter == reinterpret_cast<iconv_t>(-1))
        return QString(pairs.size() / 2, QChar(replacement));

    // Every character of the code page is in the BMP: at most three UTF-8 bytes a pair.
    QByteArray utf8(pairs.size() * 2 + 4, Qt::Uninitialized);
    char *in = const_cast<char *>(pairs.constData());
    size_t inLeft = size_t(pairs.size());
    char *out = utf8.data();
    size_t outLeft = size_t(utf8.size());
    constexpr char replacementUtf8[] = {'\xEF', '\xBF', '\xBD'};
    while (inLeft > 0) {
        if (iconv(converter, &in, &inLeft, &out, &outLeft) != size_t(-1))
            break;
        if (errno != EILSEQ && errno != EINVAL)
            break;
        // An unassigned pair: skip it and mark it, as the other converters do.
        const size_t skip = inLeft < 2 ? inLeft : 2;
        in += skip;
        inLeft -= skip;
        std::memcpy(out, replacementUtf8, sizeof replacementUtf8);
        out += sizeof replacementUtf8;
        outLeft -= sizeof replacementUtf8;
    }
    iconv_close(converter);
    utf8.truncate(out - utf8.data());
    return QString::fromUtf8(utf8);
}

QString convertPairsWithSystem(const QByteArray &pairs)
{
    return onePerPair(pairs, convertWithIconv(pairs), convertWithIconv);
}

#endif

} // namespace

namespace Cp932 {

QString decode(const QByteArray &bytes)
{
    return decodeWith(bytes, qtKnowsCp932() ? convertPairsWithQt : convertPairsWithSystem);
}

QString decodeWithSystemConverter(const QByteArray &bytes)
{
    return decodeWith(bytes, convertPairsWithSystem);
}

} // namespace Cp932
