#include "platform/SettingsBackend.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

namespace {

const QString application = QStringLiteral("WIN_ZORVIK");
const QString section = QStringLiteral("Settings");

QString sectionKey(const QString &key)
{
    return section + QLatin1Char('/') + key;
}

std::unique_ptr<QSettings> openStore()
{
#ifdef Q_OS_WIN
    // An organisation-only QSettings would put the keys under OrganizationDefaults.
    return std::make_unique<QSettings>(QStringLiteral("HKEY_CURRENT_USER\\Software\\") + application,
                                       QSettings::NativeFormat);
#else
    return std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope, application);
#endif
}

} // namespace

QtSettingsBackend::QtSettingsBackend()
    : m_settings(openStore())
{
}

QtSettingsBackend::~QtSettingsBackend() = default;

std::optional<QString> QtSettingsBackend::read(const QString &key) const
{
    const QVariant value = m_settings->value(sectionKey(key));
    // A damaged file can hold a list ("1,2") or a serialised variant; neither is our text.
    if (!value.isValid() || value.typeId() != QMetaType::QString)
        return std::nullopt;
    return value.toString();
}

void QtSettingsBackend::write(const QString &key, const QString &value)
{
    m_settings->setValue(sectionKey(key), value);
}

bool QtSettingsBackend::flush(QString *why)
{
    m_settings->sync();
    switch (m_settings->status()) {
    case QSettings::NoError:
        return true;
    case QSettings::FormatError:
        *why = QStringLiteral("%1 could not be parsed").arg(QDir::toNativeSeparators(location()));
        return false;
    case QSettings::AccessError:
        break;
    }
    const QFileInfo file(location());
    const QFileInfo folder(file.absolutePath());
    if (file.isDir())
        *why = QStringLiteral("%1 is a folder").arg(QDir::toNativeSeparators(file.filePath()));
    else if (!folder.exists())
        *why = QStringLiteral("the folder %1 could not be created").arg(QDir::toNativeSeparators(folder.filePath()));
    else if (!folder.isWritable())
        *why = QStringLiteral("the folder %1 is not writable").arg(QDir::toNativeSeparators(folder.filePath()));
    else
        *why = QStringLiteral("%1 could not be written").arg(QDir::toNativeSeparators(file.filePath()));
    return false;
}

QString QtSettingsBackend::location() const
{
    return m_settings->fileName();
}
