#include "settings/Settings.h"

#include "app/Int16.h"
#include "platform/SettingsBackend.h"

#include <limits>

namespace {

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

std::optional<qint64> Settings::parseWholeNumber(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty() || trimmed.size() > 20)
        return std::nullopt;
    for (int i = 0; i < trimmed.size(); ++i) {
        const QChar c = trimmed.at(i);
        const bool sign = i == 0 && (c == QLatin1Char('-') || c == QLatin1Char('+')) && trimmed.size() > 1;
        if (!sign && !(c >= QLatin1Char('0') && c <= QLatin1Char('9')))
            return std::nullopt;
    }
    bool ok = false;
    const qint64 value = trimmed.toLongLong(&ok, 10);
    if (!ok)
        return std::nullopt;
    return value;
}

std::optional<qint32> Settings::decode(const SettingKey &key, const std::optional<QString> &text)
{
    if (!text)
        return std::nullopt;
    const std::optional<qint64> number = parseWholeNumber(*text);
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
