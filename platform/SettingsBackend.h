#pragma once

#include <QString>

#include <memory>
#include <optional>

// The per-user store of the program's settings: application "WIN_ZORVIK", section
// "Settings", one text value per key.
class SettingsBackend
{
public:
    virtual ~SettingsBackend() = default;

    // The stored text, or nothing when the key is absent or holds something that is not text.
    virtual std::optional<QString> read(const QString &key) const = 0;
    virtual void write(const QString &key, const QString &value) = 0;
    // Puts every write on disk. On failure returns false and says why in `why`; on success
    // `why` is left empty, or says what the user should know (where a damaged file was kept).
    virtual bool flush(QString *why) = 0;
};

// The platform's own store: the registry under HKEY_CURRENT_USER on Windows; elsewhere an INI
// file under the user's configuration folder, read once at the start and, at each save,
// edited line by line under its lock (SettingsFile, IniText): the lines of other programs'
// sections, comments and lines it cannot read stay as they were.
class QtSettingsBackend final : public SettingsBackend
{
public:
    QtSettingsBackend();
    ~QtSettingsBackend() override;

    std::optional<QString> read(const QString &key) const override;
    void write(const QString &key, const QString &value) override;
    bool flush(QString *why) override;

    QString location() const;

    // Removes the empty lock files of `settingsFile` that no live process holds: what a process
    // killed between creating and filling one leaves behind, the lock itself or the one
    // (".rmlock") a process takes to remove a dead owner's lock. A save would wait out the lock's
    // 30-second stale time for either. Returns whether it removed one.
    static bool clearAbandonedLock(const QString &settingsFile);

private:
    struct Store;
    std::unique_ptr<Store> m_store;
};
