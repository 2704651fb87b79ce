#include "platform/SettingsBackend.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QRegularExpression>
#include <QSettings>

#include <cstdio>

namespace {

const QString application = QStringLiteral("WIN_ZORVIK");
const QString section = QStringLiteral("Settings");

QString sectionKey(const QString &key)
{
    return section + QLatin1Char('/') + key;
}

bool isPlainName(const QString &key)
{
    if (key.isEmpty())
        return false;
    for (const QChar c : key) {
        if (!(c.isLetterOrNumber() && c.unicode() < 128) && c != QLatin1Char('_'))
            return false;
    }
    return true;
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

bool QtSettingsBackend::clearAbandonedLock(const QString &settingsFile)
{
    // A process killed between creating the lock file and writing its owner into it leaves it
    // empty, which QSettings takes for live until it is 30 s old. Its age tells nothing: the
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

bool QtSettingsBackend::flush(QString *why)
{
#ifdef Q_OS_WIN
    // The registry writes each value as it is set and has neither lock files nor a format to
    // break; what can fail is access to the key.
    m_settings->sync();
    if (m_settings->status() == QSettings::NoError)
        return true;
    *why = QStringLiteral("the registry key %1 could not be written").arg(location());
    return false;
#else
    clearAbandonedLock(location());
    m_settings->sync();
    switch (m_settings->status()) {
    case QSettings::NoError:
        return true;
    case QSettings::FormatError:
        // QSettings never writes over a file it could not parse, which would leave the user's
        // choices unsaved for good; such a file is replaced by a clean one instead.
        return replaceDamagedFile(why);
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
#endif
}

bool QtSettingsBackend::replaceDamagedFile(QString *why)
{
    const QString path = location();
    const QString fresh = path + QStringLiteral(".new");
    QFile::remove(fresh);
    {
        // What could be read of our own section, our writes among it, goes into a new file
        // beside it; the rest of a damaged file is noise.
        QSettings clean(fresh, QSettings::IniFormat);
        m_settings->beginGroup(section);
        for (const QString &key : m_settings->childKeys()) {
            const QVariant value = m_settings->value(key);
            if (isPlainName(key) && value.typeId() == QMetaType::QString)
                clean.setValue(sectionKey(key), value);
        }
        m_settings->endGroup();
        clean.sync();
        if (clean.status() != QSettings::NoError) {
            QFile::remove(fresh);
            *why = QStringLiteral("%1 could not be parsed and could not be replaced")
                       .arg(QDir::toNativeSeparators(path));
            return false;
        }
    }
    // An atomic replace: the damaged file stays whole until the clean one takes its place.
    if (std::rename(QFile::encodeName(fresh).constData(), QFile::encodeName(path).constData()) != 0) {
        QFile::remove(fresh);
        *why = QStringLiteral("%1 could not be parsed and could not be replaced")
                   .arg(QDir::toNativeSeparators(path));
        return false;
    }
    m_settings = openStore();
    return true;
}

QString QtSettingsBackend::location() const
{
    return m_settings->fileName();
}
