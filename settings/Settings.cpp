/*
 * Carries typed settings to and from a SettingsBackend as decimal text. A read passes the stored
 * text to decode(), which parses it with parseDecimal() and checks the range for the key's kind;
 * whatever is refused ends as the key's fallback, so readers get a value and no error. The write
 * methods all end in write(), and flush() is where a failure to save is reported. The backend is
 * held by reference and must outlive the object.
 */
#include "settings/Settings.h"

#include "app/Int16.h"
#include "platform/SettingsBackend.h"

#include <limits>

namespace {

// The largest such number, 10^18 - 1, leaves room in a qint64 for the rounding step and the sign.
constexpr int maxWholeDigits = 18;

QString nameOf(const SettingKey &key)
{
    return QString::fromLatin1(key.name);
}

bool fitsInt32(qint64 value)
{
    return value >= std::numeric_limits<qint32>::min() && value <= std::numeric_limits<qint32>::max();
}

} // namespace

Settings::Settings(SettingsBackend &backend)
    : m_backend(backend)
{
}

std::optional<qint64> Settings::parseDecimal(const QString &text, bool fraction)
{
    const QString trimmed = text.trimmed();
    qsizetype i = 0;
    bool negative = false;
    if (i < trimmed.size() && (trimmed[i] == QLatin1Char('-') || trimmed[i] == QLatin1Char('+')))
        negative = trimmed[i++] == QLatin1Char('-');

    const auto isDigit = [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); };
    qint64 whole = 0;
    int significantDigits = 0;
    bool anyDigit = false;
    for (; i < trimmed.size() && isDigit(trimmed[i]); ++i) {
        anyDigit = true;
        if (whole == 0 && trimmed[i] == QLatin1Char('0'))
            continue;
        // Beyond 18 digits no key can hold it, and the sum cannot overflow before that.
        if (++significantDigits > maxWholeDigits)
            return std::nullopt;
        whole = whole * 10 + (trimmed[i].unicode() - '0');
    }

    // Rounded on the decimal digits themselves: the first one after the point decides, so
    // 2.4999999999999999999 stays 2, as no binary double would have it.
    bool roundUp = false;
    if (fraction && i < trimmed.size() && trimmed[i] == QLatin1Char('.')) {
        ++i;
        if (i < trimmed.size() && isDigit(trimmed[i]))
            roundUp = trimmed[i] >= QLatin1Char('5');
        for (; i < trimmed.size() && isDigit(trimmed[i]); ++i)
            anyDigit = true;
    }
    // At least one digit is needed and nothing may follow the number: with fraction on, ".5" gives
    // 1 and "5." gives 5, while "." and "1e3" are refused.
    if (!anyDigit || i != trimmed.size())
        return std::nullopt;
    // Rounding the magnitude before the sign goes on takes halves away from zero: "-2.5" has 2 and
    // roundUp, so 3, then -3.
    const qint64 magnitude = whole + (roundUp ? 1 : 0);
    return negative ? -magnitude : magnitude;
}

std::optional<qint32> Settings::decode(const SettingKey &key, const std::optional<QString> &text)
{
    if (!text)
        return std::nullopt;
    // A colour takes no fraction, so "12.5" is absent for it, while a position reads it as 13.
    const std::optional<qint64> number = parseDecimal(*text, key.kind != SettingKind::colour);
    if (!number)
        return std::nullopt;
    switch (key.kind) {
    case SettingKind::state:
        if (!Int16::fits(*number))
            return std::nullopt;
        break;
    case SettingKind::position:
    case SettingKind::colour:
        if (!fitsInt32(*number))
            return std::nullopt;
        break;
    }
    return static_cast<qint32>(*number);
}

qint16 Settings::readState(const SettingKey &key) const
{
    Q_ASSERT(key.kind == SettingKind::state);
    // The cast loses nothing from decoded text, which has passed Int16::fits(); a fallback is not
    // checked, so a state key's must itself be 16-bit.
    return static_cast<qint16>(decode(key, m_backend.read(nameOf(key))).value_or(key.fallback));
}

qint32 Settings::readPosition(const SettingKey &key) const
{
    Q_ASSERT(key.kind == SettingKind::position);
    return decode(key, m_backend.read(nameOf(key))).value_or(key.fallback);
}

ColorRef::Value Settings::readColour(const SettingKey &key) const
{
    Q_ASSERT(key.kind == SettingKind::colour);
    return decode(key, m_backend.read(nameOf(key))).value_or(key.fallback);
}

void Settings::writeState(const SettingKey &key, qint16 value)
{
    write(key, value);
}

void Settings::writePosition(const SettingKey &key, double twips)
{
    qint64 value = Int16::round(twips);
    // Held at the limit, because decode() would read a larger number as absent: 3000000000 is
    // stored as 2147483647.
    if (!fitsInt32(value))
        value = value < 0 ? std::numeric_limits<qint32>::min() : std::numeric_limits<qint32>::max();
    write(key, value);
}

void Settings::writeColour(const SettingKey &key, ColorRef::Value value)
{
    write(key, value);
}

void Settings::write(const SettingKey &key, qint64 value)
{
    m_backend.write(nameOf(key), QString::number(value));
}

bool Settings::flush(QString *why)
{
    return m_backend.flush(why);
}
