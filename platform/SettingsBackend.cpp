#include "platform/SettingsBackend.h"

#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <QRegularExpression>

#ifdef Q_OS_WIN
#include <QSettings>
#else
#include "platform/IniText.h"
#include "platform/SettingsFile.h"

#include <QHash>
#include <QMap>
#include <QStandardPaths>
#endif

namespace {

const QString application = QStringLiteral("WIN_ZORVIK");
const QString section = QStringLiteral("Settings");

#ifdef Q_OS_WIN
QString sectionKey(const QString &key)
{
    return section + QLatin1Char('/') + key;
}

std::unique_ptr<QSettings> openStore()
{
    // An organisation-only QSettings would put the keys under OrganizationDefaults.
    return std::make_unique<QSettings>(QStringLiteral("HKEY_CURRENT_USER\\Software\\") + application,
                                       QSettings::NativeFormat);
}
#else
// Where QSettings kept it: $XDG_CONFIG_HOME, else ~/.config.
QString settingsPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QLatin1Char('/') + application
        + QStringLiteral(".conf");
}
#endif

} // namespace

#ifdef Q_OS_WIN

struct QtSettingsBackend::Store
{
    std::unique_ptr<QSettings> settings = openStore();
};

QtSettingsBackend::QtSettingsBackend()
    : m_store(std::make_unique<Store>())
{
}

std::optional<QString> QtSettingsBackend::read(const QString &key) const
{
    const QVariant value = m_store->settings->value(sectionKey(key));
    if (!value.isValid() || value.typeId() != QMetaType::QString)
        return std::nullopt;
    return value.toString();
}

void QtSettingsBackend::write(const QString &key, const QString &value)
{
    m_store->settings->setValue(sectionKey(key), value);
}

bool QtSettingsBackend::flush(QString *why)
{
    // The registry writes each value as it is set and has neither lock files nor a format to
    // break; what can fail is access to the key.
    m_store->settings->sync();
    if (m_store->settings->status() == QSettings::NoError)
        return true;
    *why = QStringLiteral("the registry key %1 could not be written").arg(location());
    return false;
}

QString QtSettingsBackend::location() const
{
    return m_store->settings->fileName();
}

#else

struct QtSettingsBackend::Store
{
    QString path = settingsPath();
    // What the file held at the start, with this run's writes over it.
    QHash<QString, QString> values;
    // This run's writes, which the save puts over what the file holds then.
    QMap<QString, QString> written;
};

QtSettingsBackend::QtSettingsBackend()
    : m_store(std::make_unique<Store>())
{
    // A file that is not there, not regular or not readable gives the defaults; the save says
    // why it does not write there.
    const SettingsFile::Contents contents = SettingsFile::read(m_store->path);
    if (contents.state == SettingsFile::Contents::State::regular)
        m_store->values = IniText::sectionValues(contents.data, section);
}

std::optional<QString> QtSettingsBackend::read(const QString &key) const
{
    const auto it = m_store->values.constFind(key);
    if (it == m_store->values.cend())
        return std::nullopt;
    return *it;
}

void QtSettingsBackend::write(const QString &key, const QString &value)
{
    m_store->values.insert(key, value);
    m_store->written.insert(key, value);
}

bool QtSettingsBackend::flush(QString *why)
{
    if (m_store->written.isEmpty())
        return true;
    clearAbandonedLock(m_store->path);
    QList<std::pair<QString, QString>> values;
    for (auto it = m_store->written.cbegin(); it != m_store->written.cend(); ++it)
        values.append({it.key(), it.value()});
    const auto edit = [&values](const QByteArray &old) {
        const std::optional<QByteArray> edited = IniText::withValues(old, section, values);
        // Damage can take in the lines around ours (an open quote); the old file is then kept
        // whole beside a clean one.
        const QHash<QString, QString> readBack =
            edited ? IniText::sectionValues(*edited, section) : QHash<QString, QString>();
        for (const auto &[key, value] : values) {
            if (readBack.value(key) != value)
                return SettingsFile::Edit{*IniText::withValues(QByteArray(), section, values), true};
        }
        return SettingsFile::Edit{*edited, false};
    };
    QString notice;
    if (!SettingsFile::update(m_store->path, edit, why, &notice))
        return false;
    *why = notice;
    return true;
}

QString QtSettingsBackend::location() const
{
    return m_store->path;
}

#endif

QtSettingsBackend::~QtSettingsBackend() = default;

bool QtSettingsBackend::clearAbandonedLock(const QString &settingsFile)
{
    // A process killed between creating the lock file and writing its owner into it leaves it
    // empty, which the lock takes for live until it is 30 s old. Its age tells nothing: the
    // program is often started again and closed within a second. The lock file's native lock
    // does: its owner takes it before writing and holds it while it lives, and a removal of
    // the stale file fails while it is held.
    //
    // A process removing a dead owner's lock holds "<lock>.rmlock" meanwhile, and one killed
    // then leaves that empty in turn, which blocks every later removal of the dead owner's lock.
    const QFileInfo settings(settingsFile);
    const QString lockName = settings.fileName() + QStringLiteral(".lock");
    static const QRegularExpression chain(QStringLiteral("^(\\.rmlock)*$"));
    bool removed = false;
    const QFileInfoList candidates =
        settings.dir().entryInfoList({lockName + QLatin1Char('*')}, QDir::Files | QDir::Hidden | QDir::System);
    for (const QFileInfo &info : candidates) {
        if (info.size() != 0 || !chain.match(info.fileName().mid(lockName.size())).hasMatch())
            continue;
        QLockFile lock(info.filePath());
        removed = lock.removeStaleLockFile() || removed;
    }
    return removed;
}

