#include "platform/SettingsFile.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QThread>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Links followed before the chain counts as a loop, as the system itself counts.
constexpr int maxLinks = 40;
// Another copy holds the lock only while it writes the file, a few milliseconds. A copy waits
// for it in short even steps, so ten copies closing together are done in well under a second,
// and gives up after a bounded while rather than hang the end of a session.
constexpr int lockStepMs = 5;
constexpr int lockPatienceMs = 5000;

QString native(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

QByteArray encoded(const QString &path)
{
    return QFile::encodeName(path);
}

QString kindOf(mode_t mode)
{
    if (S_ISDIR(mode))
        return QStringLiteral("a folder");
    if (S_ISFIFO(mode))
        return QStringLiteral("a FIFO");
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return QStringLiteral("a device");
    if (S_ISSOCK(mode))
        return QStringLiteral("a socket");
    return QStringLiteral("not a regular file");
}

// What stands at `path` once its links are followed: the target's path, or nothing for a loop.
std::optional<QString> followLinks(const QString &path)
{
    QString at = path;
    for (int i = 0; i <= maxLinks; ++i) {
        struct stat st;
        if (::lstat(encoded(at).constData(), &st) != 0 || !S_ISLNK(st.st_mode))
            return at;
        const QString target = QFile::symLinkTarget(at);
        if (target.isEmpty())
            return at;
        at = target;
    }
    return std::nullopt;
}

// Why `path`, which is `target` once followed, is not written: what it is.
QString notRegularWhy(const QString &path, const QString &target, mode_t mode)
{
    const QString kind = kindOf(mode);
    // The folder's wording stays the one users know.
    if (target == path)
        return S_ISDIR(mode) ? QStringLiteral("%1 is a folder").arg(native(path))
                             : QStringLiteral("%1 is %2, not a regular file").arg(native(path), kind);
    return QStringLiteral("%1 is a link to %2, which is %3, not a regular file")
        .arg(native(path), native(target), kind);
}

struct Opened
{
    SettingsFile::Contents contents;
    QString target;
    struct stat st
    {
    };
};

Opened readTarget(const QString &path)
{
    Opened opened;
    SettingsFile::Contents &c = opened.contents;
    const std::optional<QString> target = followLinks(path);
    if (!target) {
        c.state = SettingsFile::Contents::State::unreadable;
        c.why = QStringLiteral("%1 is a loop of links").arg(native(path));
        return opened;
    }
    opened.target = *target;
    const QByteArray name = encoded(*target);
    if (::lstat(name.constData(), &opened.st) != 0) {
        if (errno == ENOENT)
            return opened; // missing
        c.state = SettingsFile::Contents::State::unreadable;
        c.why = QStringLiteral("%1 could not be read (%2)").arg(native(*target), QString::fromLocal8Bit(std::strerror(errno)));
        return opened;
    }
    // The type first: a FIFO would block the open and the read, a device is not ours to read.
    if (!S_ISREG(opened.st.st_mode)) {
        c.state = SettingsFile::Contents::State::notRegular;
        c.why = notRegularWhy(path, *target, opened.st.st_mode);
        return opened;
    }
    // Non-blocking and not following a link put there in the meantime; checked again once open.
    const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        c.state = SettingsFile::Contents::State::unreadable;
        c.why = QStringLiteral("%1 could not be read (%2)").arg(native(*target), QString::fromLocal8Bit(std::strerror(errno)));
        return opened;
    }
    if (::fstat(fd, &opened.st) != 0 || !S_ISREG(opened.st.st_mode)) {
        ::close(fd);
        c.state = SettingsFile::Contents::State::notRegular;
        c.why = notRegularWhy(path, *target, opened.st.st_mode);
        return opened;
    }
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n > 0) {
            c.data.append(buffer, qsizetype(n));
        } else if (n == 0) {
            break;
        } else if (errno != EINTR) {
            ::close(fd);
            c.state = SettingsFile::Contents::State::unreadable;
            c.why = QStringLiteral("%1 could not be read (%2)").arg(native(*target), QString::fromLocal8Bit(std::strerror(errno)));
            c.data.clear();
            return opened;
        }
    }
    ::close(fd);
    c.state = SettingsFile::Contents::State::regular;
    return opened;
}

bool writeAll(int fd, const QByteArray &data)
{
    qsizetype done = 0;
    while (done < data.size()) {
        const ssize_t n = ::write(fd, data.constData() + done, size_t(data.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += n;
    }
    return true;
}

// A new file beside `target` holding `data`, with the old file's mode and owner when there is
// one (a new file gets what the user's umask gives). Returns its path, or nothing with errno set.
std::optional<QString> writeBeside(const QString &target, const QString &suffix, const QByteArray &data,
                                   const struct stat *old)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QString name = attempt == 0 ? target + suffix : target + suffix + QLatin1Char('-') + QString::number(attempt);
        const int fd = ::open(encoded(name).constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd < 0) {
            if (errno == EEXIST)
                continue;
            return std::nullopt;
        }
        bool ok = true;
        if (old) {
            // Root writing a user's file gives it back to the user; anyone else owns it already.
            // A group the writer is not in cannot be given: the file then keeps the writer's.
            if ((old->st_uid != ::geteuid() || old->st_gid != ::getegid())
                && ::fchown(fd, old->st_uid, old->st_gid) != 0) {
                errno = 0;
            }
            ok = ::fchmod(fd, old->st_mode & 07777) == 0;
        }
        ok = ok && writeAll(fd, data) && ::fsync(fd) == 0;
        const int saved = errno;
        ok = ::close(fd) == 0 && ok;
        if (!ok) {
            ::unlink(encoded(name).constData());
            errno = saved;
            return std::nullopt;
        }
        return name;
    }
    errno = EEXIST;
    return std::nullopt;
}

bool takeLock(QLockFile &lock)
{
    // QLockFile's own wait doubles its sleep each time it finds the lock taken.
    const QDeadlineTimer patience(lockPatienceMs);
    for (;;) {
        if (lock.tryLock(0))
            return true;
        if (lock.error() != QLockFile::LockFailedError || patience.hasExpired())
            return false;
        QThread::msleep(lockStepMs);
    }
}

QString whyFolderRefuses(const QString &folder)
{
    QFileInfo info(folder);
    if (!info.exists())
        return QStringLiteral("the folder %1 could not be created").arg(native(folder));
    return QStringLiteral("the folder %1 is not writable").arg(native(folder));
}

} // namespace

namespace SettingsFile {

Contents read(const QString &path)
{
    return readTarget(path).contents;
}

bool update(const QString &path, const std::function<Edit(const QByteArray &)> &edit, QString *why, QString *notice)
{
    const QFileInfo link(path);
    if (!QFileInfo(link.absolutePath()).exists() && !QDir().mkpath(link.absolutePath())) {
        *why = whyFolderRefuses(link.absolutePath());
        return false;
    }

    // The lock stays beside the name the program knows, where other copies look for it.
    QLockFile lock(path + QStringLiteral(".lock"));
    if (!takeLock(lock)) {
        if (lock.error() == QLockFile::LockFailedError)
            *why = QStringLiteral("%1 is being written by another process").arg(native(path));
        else if (QFileInfo(path).isDir())
            *why = QStringLiteral("%1 is a folder").arg(native(path));
        else
            *why = whyFolderRefuses(link.absolutePath());
        return false;
    }

    const Opened current = readTarget(path);
    switch (current.contents.state) {
    case Contents::State::notRegular:
    case Contents::State::unreadable:
        // What cannot be read whole cannot be written without losing what is in it.
        *why = current.contents.why;
        return false;
    case Contents::State::missing:
    case Contents::State::regular:
        break;
    }
    const bool exists = current.contents.state == Contents::State::regular;
    const QByteArray target = encoded(current.target);
    if (exists && ::access(target.constData(), W_OK) != 0) {
        *why = QStringLiteral("%1 could not be written").arg(native(current.target));
        return false;
    }
    const QString folder = QFileInfo(current.target).absolutePath();
    if (!QFileInfo(folder).exists()) {
        *why = QStringLiteral("the folder %1 does not exist").arg(native(folder));
        return false;
    }

    const Edit next = edit(current.contents.data);
    if (next.keepOldBeside && exists) {
        const std::optional<QString> kept =
            writeBeside(current.target, QStringLiteral(".damaged"), current.contents.data, &current.st);
        if (!kept) {
            *why = QStringLiteral("%1 could not be read whole and could not be kept beside the new one (%2)")
                       .arg(native(current.target), QString::fromLocal8Bit(std::strerror(errno)));
            return false;
        }
        *notice = QStringLiteral("%1 could not be read whole; it is kept as %2").arg(native(current.target), native(*kept));
    }

    // A copy killed while writing leaves its new file behind; under the lock it is nobody's.
    const QString freshName = current.target + QStringLiteral(".new");
    struct stat leftOver;
    if (::lstat(encoded(freshName).constData(), &leftOver) == 0 && S_ISREG(leftOver.st_mode))
        ::unlink(encoded(freshName).constData());
    const std::optional<QString> fresh =
        writeBeside(current.target, QStringLiteral(".new"), next.data, exists ? &current.st : nullptr);
    if (!fresh) {
        *why = errno == EACCES || errno == EROFS || errno == EPERM
                   ? whyFolderRefuses(folder)
                   : QStringLiteral("%1 could not be written (%2)")
                         .arg(native(current.target), QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    // Atomic: the old file stays whole until the new one takes its place.
    if (std::rename(encoded(*fresh).constData(), target.constData()) != 0) {
        const int saved = errno;
        ::unlink(encoded(*fresh).constData());
        *why = QStringLiteral("%1 could not be replaced (%2)")
                   .arg(native(current.target), QString::fromLocal8Bit(std::strerror(saved)));
        return false;
    }
    // The rename itself reaches the disk with its folder.
    const int dir = ::open(encoded(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        (void)::fsync(dir);
        ::close(dir);
    }
    return true;
}

} // namespace SettingsFile
