#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

// The settings file as a file the user owns. A symbolic link (a dotfile manager makes one on
// purpose) is followed: its target is read and replaced, the link stays. Anything that is not a
// regular file (a device, a FIFO, a socket, a folder) is never opened for writing, and is
// opened for reading only so that it cannot block, its type checked first.
//
// No double (the rule is in Platform.h): tests/unit/tst_settings.cpp and
// tests/e2e/test_faults.py give it real files, links, FIFOs and devices in their own folders.
namespace SettingsFile {

struct Contents
{
    enum class State {
        missing,    // nothing there yet (a link to nothing included): it is created at the save
        regular,    // `data` holds it
        notRegular, // `why` says what it is
        unreadable, // `why` says why
    };
    State state = State::missing;
    QByteArray data;
    QString why;
};

Contents read(const QString &path);

// What to write in place of the file's contents. `keepOldBeside`: the old contents cannot
// be kept in the new file and are kept in a file of their own beside it.
struct Edit
{
    QByteArray data;
    bool keepOldBeside = false;
};

// Under the file's lock (held by one copy at a time, waited for a bounded while), reads the
// file as it stands, lets `edit` make the new contents and replaces the file with them
// atomically, in the target's own folder, its mode and owner kept. On failure returns false
// and says why; `notice` says where old contents went when they were kept beside.
bool update(const QString &path, const std::function<Edit(const QByteArray &)> &edit, QString *why,
            QString *notice);

} // namespace SettingsFile
