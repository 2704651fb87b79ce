#pragma once

#include "app/ColorRef.h"
#include "settings/SettingsKeys.h"

#include <QString>

#include <optional>

class SettingsBackend;

// Typed reading and writing of the keys in SettingsKeys.h. Values are plain decimal text;
// a state or position given as a decimal fraction reads as its nearest whole number, halves
// away from zero as on writing. Other text, or a value that does not fit the key's type,
// counts as absent.
class Settings
{
public:
    explicit Settings(SettingsBackend &backend);

    qint16 readState(const SettingKey &key) const;
    qint32 readPosition(const SettingKey &key) const;
    ColorRef::Value readColour(const SettingKey &key) const;

    void writeState(const SettingKey &key, qint16 value);
    // Rounded to the nearest twip. Inside the 16-bit range the value is the classic one;
    // beyond it the true value is kept, so a window on a wide screen is not lost.
    void writePosition(const SettingKey &key, double twips);
    void writeColour(const SettingKey &key, ColorRef::Value value);

    bool flush(QString *why);

    // The conversion from stored text, exposed for the tests of damaged stores.
    // Plain decimal only: an optional sign, digits, and for `fraction` an optional point with
    // more digits; rounded to the nearest whole number, halves away from zero.
    static std::optional<qint64> parseDecimal(const QString &text, bool fraction);
    static std::optional<qint32> decode(const SettingKey &key, const std::optional<QString> &text);

private:
    void write(const SettingKey &key, qint64 value);

    SettingsBackend &m_backend;
};
