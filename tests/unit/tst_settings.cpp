/*
 * Checks how settings pass between typed values and stored text, and how that text lives on disk.
 * The tables for single values run Settings over a memory store, the realStore tests run over
 * QtSettingsBackend and inspect its file or registry key, and the byte-level tests hand file
 * contents straight to IniText. The realStore tests for the file share one folder and one file
 * name, so they write, replace or remove what they need there. That folder must be set as the
 * user's configuration folder before the first QSettings, and tests that fit only one kind of
 * store skip on the other.
 */
#include "platform/IniText.h"
#include "platform/SettingsBackend.h"
#include "settings/Settings.h"
#include "tests/doubles/TestPlatform.h"

#include <QDateTime>
#include <QSettings>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QtTest>

// The typed readers and writers over a memory store, and the real store on disk.
class tst_Settings : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();

    void readState_data();
    void readState();
    void readPosition_data();
    void readPosition();
    void readColour_data();
    void readColour();
    void writesPlainDecimal_data();
    void writesPlainDecimal();

    void realStoreIsIniFileWithSettingsSection();
    void realStoreIsRegistryTextValues();
    void realStoreReadsWhatAnotherRunWrote();
    void realStoreReportsAFolderInTheWay();
    void realStoreKeepsADamagedFile();
    void realStoreKeepsWhatItCannotEditBeside_data();
    void realStoreKeepsWhatItCannotEditBeside();
    void editKeepsEveryOtherByte_data();
    void editKeepsEveryOtherByte();
    void readsAsTheToolkitWrites_data();
    void readsAsTheToolkitWrites();
    void abandonedLock_data();
    void abandonedLock();

private:
    // Stands in for the user's configuration folder during the whole run and is deleted together
    // with this object.
    QTemporaryDir m_config;
    // Filled only where the store is the registry. The values keep their QVariant types, so a
    // number is put back as a number and a text as a text.
    QHash<QString, QVariant> m_registryBefore;
};

namespace {
// Windows keeps the settings in the registry, every other system in a file.
bool storeIsRegistry()
{
    return QSysInfo::kernelType() == QLatin1String("winnt");
}

// The full key, opened by a QSettings of the test's own.
const QString registryKey = QStringLiteral("HKEY_CURRENT_USER\\Software\\WIN_ZORVIK\\Settings");
} // namespace

void tst_Settings::initTestCase()
{
    // Checked first, because without a folder of its own the run would have nowhere apart from the
    // user's settings to write.
    QVERIFY(m_config.isValid());
    // Before the first QSettings, which fixes the user folder for the whole process.
    qputenv("XDG_CONFIG_HOME", m_config.path().toLocal8Bit());
    // The registry has no test folder: the user's own values are put back afterwards.
    if (storeIsRegistry()) {
        QSettings registry(registryKey, QSettings::NativeFormat);
        for (const QString &name : registry.childKeys())
            m_registryBefore.insert(name, registry.value(name));
    }
}

void tst_Settings::cleanupTestCase()
{
    if (!storeIsRegistry())
        return;
    QSettings registry(registryKey, QSettings::NativeFormat);
    // The key is emptied before the old values return, so names that only the tests wrote do not
    // stay behind among the user's.
    registry.remove(QString());
    for (auto it = m_registryBefore.cbegin(); it != m_registryBefore.cend(); ++it)
        registry.setValue(it.key(), it.value());
}

// A state is a 16-bit number. Fractions are rounded first, halves away from zero, and the range is
// tested afterwards: 32767.4 becomes 32767 and is kept, 32767.5 becomes 32768 and is refused. What
// cannot be read gives 0, the same as an absent value.
void tst_Settings::readState_data()
{
    QTest::addColumn<std::optional<QString>>("stored");
    QTest::addColumn<int>("expected");

    QTest::newRow("absent") << std::optional<QString>() << 0;
    QTest::newRow("one") << std::optional<QString>(QStringLiteral("1")) << 1;
    QTest::newRow("five kept as read") << std::optional<QString>(QStringLiteral("5")) << 5;
    QTest::newRow("negative") << std::optional<QString>(QStringLiteral("-15")) << -15;
    QTest::newRow("spaces around") << std::optional<QString>(QStringLiteral(" 3 ")) << 3;
    QTest::newRow("plus sign") << std::optional<QString>(QStringLiteral("+2")) << 2;
    QTest::newRow("top of range") << std::optional<QString>(QStringLiteral("32767")) << 32767;
    QTest::newRow("past the top") << std::optional<QString>(QStringLiteral("32768")) << 0;
    QTest::newRow("bottom of range") << std::optional<QString>(QStringLiteral("-32768")) << -32768;
    QTest::newRow("past the bottom") << std::optional<QString>(QStringLiteral("-32769")) << 0;
    // Stored but without text, which is a different case from the absent row above even though
    // both give 0.
    QTest::newRow("empty") << std::optional<QString>(QString()) << 0;
    QTest::newRow("word") << std::optional<QString>(QStringLiteral("abc")) << 0;
    QTest::newRow("trailing junk") << std::optional<QString>(QStringLiteral("1x")) << 0;
    QTest::newRow("half rounds away from zero") << std::optional<QString>(QStringLiteral("1.5")) << 2;
    QTest::newRow("negative half rounds away from zero") << std::optional<QString>(QStringLiteral("-2.5")) << -3;
    QTest::newRow("below the half") << std::optional<QString>(QStringLiteral("2.49")) << 2;
    // A double cannot hold this number and would turn it into 2.5, which rounds to 3. The expected
    // 2 means that the rounding goes by the written digits.
    QTest::newRow("just below the half, past double precision")
        << std::optional<QString>(QStringLiteral("2.49999999999999999999")) << 2;
    QTest::newRow("point without fraction digits") << std::optional<QString>(QStringLiteral("3.")) << 3;
    // Digits are needed on one side of the point only: this is minus one half and rounds away from
    // zero to -1, while "3." is 3. A point with no digits at all is refused further down.
    QTest::newRow("fraction without whole digits") << std::optional<QString>(QStringLiteral("-.5")) << -1;
    QTest::newRow("small negative fraction is zero") << std::optional<QString>(QStringLiteral("-0.4")) << 0;
    QTest::newRow("rounds to the top of range") << std::optional<QString>(QStringLiteral("32767.4")) << 32767;
    QTest::newRow("rounds past the top") << std::optional<QString>(QStringLiteral("32767.5")) << 0;
    QTest::newRow("rounds to the bottom of range") << std::optional<QString>(QStringLiteral("-32768.4")) << -32768;
    QTest::newRow("rounds past the bottom") << std::optional<QString>(QStringLiteral("-32768.5")) << 0;
    QTest::newRow("lone point") << std::optional<QString>(QStringLiteral(".")) << 0;
    QTest::newRow("two points") << std::optional<QString>(QStringLiteral("1.2.3")) << 0;
    // Only an ASCII point separates the fraction. Neither the comma nor the full-width point
    // counts, and exponents and hexadecimal are refused rather than read up to the first odd
    // character.
    QTest::newRow("decimal comma") << std::optional<QString>(QStringLiteral("1,5")) << 0;
    QTest::newRow("exponent") << std::optional<QString>(QStringLiteral("1e2")) << 0;
    QTest::newRow("full-width point") << std::optional<QString>(QStringLiteral("1．5")) << 0;
    QTest::newRow("hex fraction") << std::optional<QString>(QStringLiteral("0x1.8")) << 0;
    QTest::newRow("infinity") << std::optional<QString>(QStringLiteral("inf")) << 0;
    QTest::newRow("lone sign") << std::optional<QString>(QStringLiteral("-")) << 0;
    QTest::newRow("hex") << std::optional<QString>(QStringLiteral("0x10")) << 0;
    // The value must be refused as too large and not wrap round into some number that happens to
    // lie in range.
    QTest::newRow("overflows 64 bits") << std::optional<QString>(QStringLiteral("99999999999999999999")) << 0;
    // Unicode classes this character as a digit too, so a reader that asks only whether a
    // character is a digit would return 1.
    QTest::newRow("full-width digits") << std::optional<QString>(QStringLiteral("１")) << 0;
}

void tst_Settings::readState()
{
    QFETCH(std::optional<QString>, stored);
    QFETCH(int, expected);

    MemorySettingsBackend store;
    // An absent value is played by leaving the key out of the store, not by storing an empty text.
    if (stored)
        store.values.insert(QStringLiteral("TEVO_TorB"), *stored);
    QCOMPARE(int(Settings(store).readState(Key::TEVO_TorB)), expected);
}

// Positions have 32 bits where states have 16: 45000 is kept here, though readState would give 0
// for it. Fractions follow the same rounding rule.
void tst_Settings::readPosition_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<int>("expected");

    QTest::newRow("classic") << QStringLiteral("250") << 250;
    QTest::newRow("negative, partly off screen") << QStringLiteral("-1500") << -1500;
    QTest::newRow("beyond 16 bits is kept") << QStringLiteral("45000") << 45000;
    QTest::newRow("beyond 32 bits is unreadable") << QStringLiteral("4294967296") << 0;
    QTest::newRow("not a number") << QStringLiteral("left") << 0;
    QTest::newRow("fraction rounds to nearest") << QStringLiteral("249.6") << 250;
    QTest::newRow("negative half rounds away from zero") << QStringLiteral("-1500.5") << -1501;
    // Rounds up to 2147483648, one past the largest 32-bit number, so the range has to be tested
    // after the rounding here as well.
    QTest::newRow("fraction beyond 32 bits is unreadable") << QStringLiteral("2147483647.5") << 0;
}

void tst_Settings::readPosition()
{
    QFETCH(QString, stored);
    QFETCH(int, expected);

    MemorySettingsBackend store;
    store.values.insert(QStringLiteral("TEVO_Left"), stored);
    QCOMPARE(Settings(store).readPosition(Key::TEVO_Left), expected);
}

// What an unreadable colour becomes depends on its key: each of the four has its own default.
// Empty and unreadable text give that default, not 0, since 0 is a colour of its own, black.
void tst_Settings::readColour_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<std::optional<QString>>("stored");
    QTest::addColumn<int>("expected");

    const auto none = std::optional<QString>();
    QTest::newRow("main back absent is black") << "TEVO_BackColor" << none << int(ColorRef::black);
    QTest::newRow("main text absent is dark yellow") << "TEVO_ForeColor" << none << int(ColorRef::darkYellow);
    QTest::newRow("help back absent is teal") << "BackColor" << none << int(ColorRef::teal);
    QTest::newRow("help text absent is white") << "ForeColor" << none << int(ColorRef::white);
    QTest::newRow("empty text is absent") << "TEVO_ForeColor" << std::optional<QString>(QString()) << int(ColorRef::darkYellow);
    // Tried on the key whose default is dark yellow, so a reader that took 0 for absent would be
    // caught.
    QTest::newRow("stored black") << "TEVO_ForeColor" << std::optional<QString>(QStringLiteral("0")) << 0;
    // 8421376 is 128 x 65536 + 128 x 256: blue and green at 128, red at 0 in the lowest byte. This
    // key's default is black, so teal can only have come from the stored text.
    QTest::newRow("stored teal") << "TEVO_BackColor" << std::optional<QString>(QStringLiteral("8421376")) << int(ColorRef::teal);
    QTest::newRow("garbage is absent") << "BackColor" << std::optional<QString>(QStringLiteral("teal")) << int(ColorRef::teal);
    // A colour is a whole number: a fraction is no colour the program ever wrote.
    QTest::newRow("fraction is absent") << "BackColor" << std::optional<QString>(QStringLiteral("8421376.5")) << int(ColorRef::teal);
}

void tst_Settings::readColour()
{
    QFETCH(QString, key);
    QFETCH(std::optional<QString>, stored);
    QFETCH(int, expected);

    MemorySettingsBackend store;
    if (stored)
        store.values.insert(key, *stored);
    const SettingKey *found = nullptr;
    // The table carries the key's name as text, so the matching SettingKey is searched for by that
    // name. The QVERIFY after the loop stops a misspelt row before the pointer is used.
    for (const SettingKey &k : Key::all) {
        if (QLatin1String(k.name) == key)
            found = &k;
    }
    QVERIFY(found);
    QCOMPARE(Settings(store).readColour(*found), expected);
}

// Positions come in as doubles and are stored as whole decimal text. They are not cut down to 16
// bits: 45000 is written as it is.
void tst_Settings::writesPlainDecimal_data()
{
    QTest::addColumn<double>("twips");
    QTest::addColumn<QString>("text");

    QTest::newRow("negative") << -15.0 << QStringLiteral("-15");
    QTest::newRow("zero") << 0.0 << QStringLiteral("0");
    QTest::newRow("rounded") << 249.6 << QStringLiteral("250");
    // The rule a stored fraction is read back with, too.
    QTest::newRow("half away from zero") << 2.5 << QStringLiteral("3");
    QTest::newRow("negative half away from zero") << -2.5 << QStringLiteral("-3");
    QTest::newRow("top of 16 bits") << 32767.0 << QStringLiteral("32767");
    QTest::newRow("beyond 16 bits, true value") << 45000.0 << QStringLiteral("45000");
}

void tst_Settings::writesPlainDecimal()
{
    QFETCH(double, twips);
    QFETCH(QString, text);

    MemorySettingsBackend store;
    Settings settings(store);
    settings.writePosition(Key::TEVO_Top, twips);
    QCOMPARE(store.values.value(QStringLiteral("TEVO_Top")), text);
    // Reads the value back through the same Settings, so the writer's text is shown to be one the
    // reader takes.
    QCOMPARE(settings.readPosition(Key::TEVO_Top), qint32(text.toInt()));
}

void tst_Settings::realStoreIsIniFileWithSettingsSection()
{
    if (storeIsRegistry())
        QSKIP("the settings are in the registry here");
    // A plain backend, with no path given: where the file ends up is part of what is tested.
    QtSettingsBackend backend;
    Settings settings(backend);
    settings.writeState(Key::TEVO_BigSmall, 1);
    settings.writeColour(Key::TEVO_ForeColor, ColorRef::darkYellow);
    QString why;
    // The file is looked at only after the flush, which has to report success before the contents
    // mean anything.
    QVERIFY2(settings.flush(&why), qPrintable(why));

    const QString path = m_config.filePath(QStringLiteral("WIN_ZORVIK.conf"));
    QCOMPARE(backend.location(), path);
    QFile file(path);
    // Read as raw bytes and not through QSettings, so a wrong section name or a quoted value would
    // show. The lines are looked for one by one, which leaves their order open.
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray content = file.readAll();
    QVERIFY2(content.contains("[Settings]\n"), content.constData());
    QVERIFY2(content.contains("TEVO_BigSmall=1\n"), content.constData());
    // 49344 is 192 x 256 + 192: dark yellow has green and red at 192 and no blue.
    QVERIFY2(content.contains("TEVO_ForeColor=49344\n"), content.constData());
}

void tst_Settings::realStoreIsRegistryTextValues()
{
    if (!storeIsRegistry())
        QSKIP("the settings are in a file here");
    // Read back through a QSettings of its own, opened on the full key: values stored under
    // another key, or as numbers (REG_DWORD) instead of text (REG_SZ), do not pass.
    QSettings registry(registryKey, QSettings::NativeFormat);
    // Emptied and synced first, so that values left by an earlier run cannot pass for ones written
    // here.
    registry.remove(QString());
    registry.sync();

    QtSettingsBackend backend;
    Settings settings(backend);
    settings.writeState(Key::TEVO_BigSmall, 1);
    settings.writeColour(Key::TEVO_ForeColor, ColorRef::darkYellow);
    settings.writePosition(Key::TEVO_Left, -1500);
    QString why;
    QVERIFY2(settings.flush(&why), qPrintable(why));
    // The location names the program's key, one level above the Settings key that holds the
    // values.
    QCOMPARE(backend.location(), QStringLiteral("\\HKEY_CURRENT_USER\\Software\\WIN_ZORVIK"));

    // Fetches what the backend wrote meanwhile, as this QSettings was opened before that.
    registry.sync();
    const QList<std::pair<QString, QString>> expected = {{QStringLiteral("TEVO_BigSmall"), QStringLiteral("1")},
                                                         {QStringLiteral("TEVO_ForeColor"), QStringLiteral("49344")},
                                                         {QStringLiteral("TEVO_Left"), QStringLiteral("-1500")}};
    for (const auto &[name, text] : expected) {
        const QVariant value = registry.value(name);
        QCOMPARE(value.typeId(), int(QMetaType::QString));
        QCOMPARE(value.toString(), text);
    }
}

void tst_Settings::realStoreReadsWhatAnotherRunWrote()
{
    {
        // The inner block ends the first backend before the second is made, so the value must have
        // travelled through the store and not through an object still alive. This test has no skip
        // and holds for the file and the registry alike.
        QtSettingsBackend backend;
        Settings(backend).writePosition(Key::TEVO_Left, -1500);
        QString why;
        QVERIFY(backend.flush(&why));
    }
    QtSettingsBackend again;
    QCOMPARE(Settings(again).readPosition(Key::TEVO_Left), -1500);
}

void tst_Settings::realStoreReportsAFolderInTheWay()
{
    if (storeIsRegistry())
        QSKIP("the settings are in the registry here");
    // A folder where the file should be cannot be replaced, even by root.
    const QString path = m_config.filePath(QStringLiteral("WIN_ZORVIK.conf"));
    // A file left by an earlier test would keep mkpath from making a folder of that name.
    QFile::remove(path);
    QVERIFY(QDir().mkpath(path));
    QtSettingsBackend backend;
    backend.write(QStringLiteral("TEVO_Top"), QStringLiteral("15"));
    QString why;
    const bool saved = backend.flush(&why);
    // Removed before the checks: a failed QVERIFY returns at once, and the folder would then stand
    // in the way of the tests that follow.
    QDir(path).removeRecursively();
    QVERIFY(!saved);
    // The reason has to name the folder, so the user can tell what blocks the save.
    QVERIFY2(why.contains(QStringLiteral("is a folder")), qPrintable(why));
}

void tst_Settings::realStoreKeepsADamagedFile()
{
    if (storeIsRegistry())
        QSKIP("the settings are in the registry here");
    // Bytes the toolkit's own INI reader refuses (an unterminated serialised value among
    // control bytes) after our section: kept, our key added to the section before them.
    QByteArray damaged("[Settings]\nTEVO_Left=300\n[\x01\xff]\n\x02k=\"@String(\x00\xfe\n", 44);
    // A fixed seed and unsigned arithmetic, which wraps modulo 2 to the 32, give the same 2000
    // bytes on each run, so a failure can be repeated.
    quint32 seed = 12345;
    for (int i = 0; i < 2000; ++i) {
        seed = seed * 1103515245u + 12345u;
        // Takes the top byte, because the low bits of such a generator repeat after few steps.
        damaged.append(char(seed >> 24));
    }
    const QString path = m_config.filePath(QStringLiteral("WIN_ZORVIK.conf"));
    {
        // The block closes the file, so all the bytes are on disk before the backend opens it.
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(damaged);
    }

    {
        QtSettingsBackend backend;
        Settings settings(backend);
        // The good line ahead of the damage must still be readable, before anything is written.
        QCOMPARE(settings.readPosition(Key::TEVO_Left), 300);
        settings.writeState(Key::TEVO_TorB, 1);
        QString why;
        QVERIFY2(settings.flush(&why), qPrintable(why));
    }

    QtSettingsBackend again;
    QCOMPARE(again.read(QStringLiteral("TEVO_TorB")), std::optional<QString>(QStringLiteral("1")));
    QCOMPARE(again.read(QStringLiteral("TEVO_Left")), std::optional<QString>(QStringLiteral("300")));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QByteArray expected = damaged;
    // sizeof counts the closing NUL of the literal, hence the minus one: 11 bytes of header and 14
    // of the TEVO_Left line put the new line at offset 25. Everything after that point must be
    // unchanged, byte for byte.
    expected.insert(qsizetype(sizeof("[Settings]\nTEVO_Left=300\n") - 1), "TEVO_TorB=1\n");
    QCOMPARE(file.readAll(), expected);
    // Lists hidden files as well, so a copy set aside, a lock or a temporary file left beside the
    // settings under a longer form of the name would be seen.
    const QStringList left = QDir(m_config.path()).entryList({QStringLiteral("WIN_ZORVIK.conf*")}, QDir::Files | QDir::Hidden);
    QCOMPARE(left, QStringList{QStringLiteral("WIN_ZORVIK.conf")});
}

// In both rows a quote is opened and never closed, which leaves no place where a line of ours
// could be changed with certainty. The first has it in our own value, the second ahead of our
// section.
void tst_Settings::realStoreKeepsWhatItCannotEditBeside_data()
{
    QTest::addColumn<QByteArray>("damaged");

    QTest::newRow("an open quote in our value") << QByteArray("[Settings]\nTEVO_Top=\"15\n[Other]\nnote=keep me\n");
    QTest::newRow("an open quote before our section")
        << QByteArray("[Other]\nnote=\"open\n[Settings]\nTEVO_Top=15\n");
}

// Where the file cannot be edited, it is set aside whole under the name with .damaged added and a
// new one is written. The flush counts as a success, yet still fills in the reason so that the
// user learns where the old file went.
void tst_Settings::realStoreKeepsWhatItCannotEditBeside()
{
    if (storeIsRegistry())
        QSKIP("the settings are in the registry here");
    QFETCH(QByteArray, damaged);
    const QString path = m_config.filePath(QStringLiteral("WIN_ZORVIK.conf"));
    const QString kept = path + QStringLiteral(".damaged");
    // Clears a copy left by an earlier row or run, so the one found later was made by this save.
    QFile::remove(kept);
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(damaged);
        // Readable and writable by the owner alone, unlike the usual mode of a new file, so
        // permissions that were not carried over would show.
        QVERIFY(file.setPermissions(QFile::ReadOwner | QFile::WriteOwner));
    }

    QString why;
    {
        QtSettingsBackend backend;
        Settings(backend).writeState(Key::TEVO_TorB, 1);
        QVERIFY2(backend.flush(&why), qPrintable(why));
    }
    QVERIFY2(why.contains(kept), qPrintable(why));
    QFile old(kept);
    QVERIFY(old.open(QIODevice::ReadOnly));
    QCOMPARE(old.readAll(), damaged);
    // The owner's, group's and others' bits: as the user left them, on both files.
    const auto mode = [](const QString &name) { return int(QFileInfo(name).permissions()) & 0x7077; };
    // The mask leaves out Qt's bits for the current user, 0x0700, which permissions() may set
    // besides the owner's. What remains of owner read and write is 0x6000.
    QCOMPARE(mode(kept), int(QFile::ReadOwner | QFile::WriteOwner));
    QCOMPARE(mode(path), int(QFile::ReadOwner | QFile::WriteOwner));
    // A fresh backend shows that the new file can be read and holds the value, not just that the
    // flush said so.
    QtSettingsBackend again;
    QCOMPARE(again.read(QStringLiteral("TEVO_TorB")), std::optional<QString>(QStringLiteral("1")));
    QFile::remove(kept);
}

// Each row is a file before and after the same two writes. A value already there is replaced where
// it stands, a missing one is added at the end of our section, and every other byte stays.
void tst_Settings::editKeepsEveryOtherByte_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QByteArray>("after"); // with TEVO_Top=30 and TEVO_Left=45 written; empty: no edit

    // The two new lines come out as Left, then Top, although the test hands them over the other
    // way round.
    QTest::newRow("nothing yet") << QByteArray() << QByteArray("[Settings]\nTEVO_Left=45\nTEVO_Top=30\n");
    // With no section of ours, one is added at the end of the file with an empty line before it.
    // The next row lacks its last line break and must have it supplied first, or the header would
    // be glued to the note.
    QTest::newRow("another section, no ours")
        << QByteArray("[Other]\nnote=keep me\n")
        << QByteArray("[Other]\nnote=keep me\n\n[Settings]\nTEVO_Left=45\nTEVO_Top=30\n");
    QTest::newRow("another section without a last line break")
        << QByteArray("[Other]\nnote=keep me")
        << QByteArray("[Other]\nnote=keep me\n\n[Settings]\nTEVO_Left=45\nTEVO_Top=30\n");
    // The new line goes after the section's last entry and before the empty line, so the gap
    // between the sections stays where it was.
    QTest::newRow("ours among others, a comment kept")
        << QByteArray("[Other]\nnote=keep me\n\n[Settings]\n; by hand\nTEVO_Top=15\nBackColor=0\n\n[Last]\na=b\n")
        << QByteArray("[Other]\nnote=keep me\n\n[Settings]\n; by hand\nTEVO_Top=30\nBackColor=0\nTEVO_Left=45\n\n[Last]\na=b\n");
    // A header that is not closed still ends our section, so the added line goes above it. The
    // next row has it the other way round: the broken header must not hide ours further down.
    QTest::newRow("an unclosed header after ours")
        << QByteArray("[Settings]\nTEVO_Top=15\n[Broken\nx=1\n[Other]\nnote=keep me\n")
        << QByteArray("[Settings]\nTEVO_Top=30\nTEVO_Left=45\n[Broken\nx=1\n[Other]\nnote=keep me\n");
    QTest::newRow("an unclosed header before ours")
        << QByteArray("[Broken\nx=1\n[Settings]\nTEVO_Top=15\n[Other]\nnote=keep me\n")
        << QByteArray("[Broken\nx=1\n[Settings]\nTEVO_Top=30\nTEVO_Left=45\n[Other]\nnote=keep me\n");
    // A line that is no entry is neither dropped nor taken for the section's end; the added line
    // comes after it.
    QTest::newRow("a line without =")
        << QByteArray("[Settings]\nTEVO_Top=15\njust words\n[Other]\nnote=keep me\n")
        << QByteArray("[Settings]\nTEVO_Top=30\njust words\nTEVO_Left=45\n[Other]\nnote=keep me\n");
    // The mark stays at the very front and must not keep the first header from being recognised.
    // Missing that would add a second section at the end.
    QTest::newRow("a byte-order mark")
        << QByteArray("\xef\xbb\xbf[Settings]\nTEVO_Top=15\n\n[Other]\nnote=keep me\n")
        << QByteArray("\xef\xbb\xbf[Settings]\nTEVO_Top=30\nTEVO_Left=45\n\n[Other]\nnote=keep me\n");
    // The added line takes the file's own line ends, so the file does not end up with a mixture.
    QTest::newRow("Windows line ends")
        << QByteArray("[Settings]\r\nTEVO_Top=15\r\n\r\n[Other]\r\nnote=keep me\r\n")
        << QByteArray("[Settings]\r\nTEVO_Top=30\r\nTEVO_Left=45\r\n\r\n[Other]\r\nnote=keep me\r\n");
    // The last line gets the break it lacked, and the added line ends with one too.
    QTest::newRow("ours last, without a last line break")
        << QByteArray("[Settings]\nTEVO_Top=15") << QByteArray("[Settings]\nTEVO_Top=30\nTEVO_Left=45\n");
    // Only the part between the equals sign and the semicolon is replaced, its spaces included.
    // The space in front of the equals sign and the comment stay.
    QTest::newRow("a comment after the value, spaces in the name")
        << QByteArray("[Settings]\nTEVO_Top = 15 ; was 10\n") << QByteArray("[Settings]\nTEVO_Top =30; was 10\nTEVO_Left=45\n");
    // Both places get the new value, so the result does not depend on which of them a reader
    // prefers. The missing key goes into the later part of the section.
    QTest::newRow("given twice, in two parts of the section")
        << QByteArray("[Settings]\nTEVO_Top=1\n[Other]\nx=1\n[Settings]\nTEVO_Top=2\n")
        << QByteArray("[Settings]\nTEVO_Top=30\n[Other]\nx=1\n[Settings]\nTEVO_Top=30\nTEVO_Left=45\n");
    // Here the open quote comes after all of our lines, so it cannot reach them and the edit goes
    // ahead.
    QTest::newRow("an open quote in another section")
        << QByteArray("[Settings]\nTEVO_Top=15\n[Other]\nnote=\"open\n")
        << QByteArray("[Settings]\nTEVO_Top=30\nTEVO_Left=45\n[Other]\nnote=\"open\n");
    // The open quote takes in the lines after it, which a rewrite of the line would drop.
    QTest::newRow("an open quote in our value") << QByteArray("[Settings]\nTEVO_Top=\"15\n[Other]\nnote=keep me\n")
                                                << QByteArray();
    // The lengths are given because a NUL would end the literal early: 8 + 6 + 11 + 12 = 37 bytes
    // before, and 13 more for the added line after.
    QTest::newRow("NUL and Latin-1 bytes elsewhere")
        << QByteArray("[Other]\nn\xe9=\x00\xff\n[Settings]\nTEVO_Top=15\n", 37)
        << QByteArray("[Other]\nn\xe9=\x00\xff\n[Settings]\nTEVO_Top=30\nTEVO_Left=45\n", 50);
}

void tst_Settings::editKeepsEveryOtherByte()
{
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, after);
    const QList<std::pair<QString, QString>> written{{QStringLiteral("TEVO_Top"), QStringLiteral("30")},
                                                     {QStringLiteral("TEVO_Left"), QStringLiteral("45")}};
    const std::optional<QByteArray> edit = IniText::withValues(before, QStringLiteral("Settings"), written);
    // An empty expectation means that withValues must refuse. The return keeps the code below from
    // using an edit that does not exist.
    if (after.isEmpty()) {
        // The message asks about edit again, as there is nothing to point to when the edit was
        // rightly refused.
        QVERIFY2(!edit, edit ? edit->constData() : "");
        return;
    }
    QVERIFY(edit);
    const QByteArray edited = *edit;
    QCOMPARE(edited, after);
    // And the edit reads back as written.
    const QHash<QString, QString> values = IniText::sectionValues(edited, QStringLiteral("Settings"));
    QCOMPARE(values.value(QStringLiteral("TEVO_Top")), QStringLiteral("30"));
    QCOMPARE(values.value(QStringLiteral("TEVO_Left")), QStringLiteral("45"));
}

// The rows hold only file contents and no expected values: the test asks QSettings and IniText
// about the same bytes and compares their answers.
void tst_Settings::readsAsTheToolkitWrites_data()
{
    QTest::addColumn<QByteArray>("file");

    // Files the toolkit's own INI format wrote or reads without complaint: what they give
    // stays what it gave before the file was read line by line.
    QTest::newRow("as written") << QByteArray("[Settings]\nTEVO_Top=15\nTEVO_Left=-30\n");
    QTest::newRow("spaces around") << QByteArray("[Settings]\n  TEVO_Top  =   15   \n");
    QTest::newRow("quoted") << QByteArray("[Settings]\nTEVO_Top=\"15\"\nTEVO_Left=\" 30 \"\n");
    // Hexadecimal and octal escapes for plain digits: \x31\x35 is 15 and \063\060 is 30.
    QTest::newRow("escapes") << QByteArray("[Settings]\nTEVO_Top=\\x31\\x35\nTEVO_Left=\\063\\060\nBackColor=1\\t\n");
    // Outside quotes a semicolon begins a comment, so the first value is 15; inside quotes it
    // belongs to the value.
    QTest::newRow("a comment after") << QByteArray("[Settings]\nTEVO_Top=15;no\nTEVO_Left=\"3;0\"\n");
    // Outside quotes a comma makes a list, which is not one text and so counts as nothing stored.
    // The quoted value stays a single text.
    QTest::newRow("a list") << QByteArray("[Settings]\nTEVO_Top=1,2\nTEVO_Left=\"1,2\"\n");
    // Of these only the text forms give a value: @String(45) is 45, and the doubled sign in @@7
    // stands for a single one. The others are no text and count as nothing stored.
    QTest::newRow("serialised values") << QByteArray("[Settings]\nTEVO_Top=@Variant(\\0\\0\\0\\x2\\0\\0\\0\\x5)\n"
                                                     "TEVO_Left=@String(45)\nBackColor=@@7\nForeColor=@Invalid()\n");
    // %53 is the letter S, and both %5F and %U005F are the underscore, so these are our section
    // and two of our keys in another spelling.
    QTest::newRow("escaped names") << QByteArray("[%53ettings]\nTEVO%5FTop=15\nTEVO%U005FLeft=30\n");
    // Keys of the general section stand at the top level, so one with the section's name in front
    // of it means the same as a key inside that section.
    QTest::newRow("in the general section") << QByteArray("[General]\nSettings\\TEVO_Top=15\nSettings/TEVO_Left=30\n");
    QTest::newRow("Windows line ends") << QByteArray("[Settings]\r\nTEVO_Top=15\r\nTEVO_Left=30\r\n");
    QTest::newRow("carried over a line break") << QByteArray("[Settings]\nTEVO_Top=1\\\n5\nTEVO_Left=\"3\n0\"\n");
    // The later part of the section wins, giving 2; the 9 belongs to another section and must not
    // count.
    QTest::newRow("given twice") << QByteArray("[Settings]\nTEVO_Top=1\n[Other]\nTEVO_Top=9\n[Settings]\nTEVO_Top=2\n");
    QTest::newRow("case differs") << QByteArray("[settings]\nTEVO_Top=15\n[Settings]\ntevo_left=30\n");
    QTest::newRow("comments and blank lines") << QByteArray("; top\n\n[Settings]\n;TEVO_Top=1\n\n  TEVO_Left=30\n");
    // Both entries lie one group deeper than our keys, so neither may be read as ours.
    QTest::newRow("a section in a subsection") << QByteArray("[Settings/Sub]\nTEVO_Top=15\n[Settings]\nSub/TEVO_Left=1\n");
}

void tst_Settings::readsAsTheToolkitWrites()
{
    // There the toolkit's INI files ignore case in names, and the store is the registry.
    if (storeIsRegistry())
        QSKIP("the settings are in the registry here");
    QFETCH(QByteArray, file);
    // A folder of the row's own, as this test compares two readers and does not touch the real
    // store.
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("read.ini"));
    {
        QFile out(path);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(file);
    }
    QSettings toolkit(path, QSettings::IniFormat);
    // The comparison only means something for files the toolkit accepts, so a row it complains
    // about fails here.
    QCOMPARE(toolkit.status(), QSettings::NoError);
    const QHash<QString, QString> ours = IniText::sectionValues(file, QStringLiteral("Settings"));
    // Goes through all known keys and not just those in the file, so a value that only one of the
    // readers finds is noticed as well.
    for (const SettingKey &key : Key::all) {
        const QString name = QString::fromLatin1(key.name);
        const QVariant value = toolkit.value(QStringLiteral("Settings/") + name);
        // Only a text counts as stored. A list or a number that QSettings makes out of the line is
        // expected to be missing from our result.
        const std::optional<QString> expected =
            value.isValid() && value.typeId() == QMetaType::QString ? std::optional<QString>(value.toString()) : std::nullopt;
        const std::optional<QString> got =
            ours.contains(name) ? std::optional<QString>(ours.value(name)) : std::nullopt;
        QVERIFY2(got == expected, qPrintable(QStringLiteral("%1: %2 where the toolkit reads %3")
                                                 .arg(name, got.value_or(QStringLiteral("nothing")),
                                                      expected.value_or(QStringLiteral("nothing")))));
    }
}

// A lock is cleared when it is empty, no living owner holds it, and its name is the lock's own,
// with or without .rmlock endings. Age alone does not save it: the empty lock of a dead process
// goes even when it is fresh.
void tst_Settings::abandonedLock_data()
{
    QTest::addColumn<QString>("name"); // beside WIN_ZORVIK.conf
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<int>("ageMs");
    QTest::addColumn<bool>("heldByALiveOwner");
    QTest::addColumn<bool>("removed");

    const QString lock = QStringLiteral("WIN_ZORVIK.conf.lock");
    const QString remover = lock + QStringLiteral(".rmlock");
    const QByteArray owner("12345\nvirelta\nhost\n");
    QTest::newRow("empty and old: its process died before filling it") << lock << QByteArray() << 5000 << false << true;
    // The program killed mid-save, started again and closed within the second.
    QTest::newRow("empty and fresh, its process dead") << lock << QByteArray() << 0 << false << true;
    QTest::newRow("empty, its owner alive and about to fill it") << lock << QByteArray() << 0 << true << false;
    QTest::newRow("filled: QSettings judges it itself") << lock << owner << 5000 << false << false;
    // Killed while removing a dead owner's lock.
    QTest::newRow("a remover's, empty, its process dead") << remover << QByteArray() << 0 << false << true;
    QTest::newRow("a remover's remover's, empty") << remover + QStringLiteral(".rmlock") << QByteArray() << 0 << false
                                                  << true;
    QTest::newRow("a remover's, empty, its owner alive") << remover << QByteArray() << 0 << true << false;
    QTest::newRow("a remover's, filled") << remover << owner << 0 << false << false;
    // Empty, old and held by nobody, yet kept: the name only begins like the lock's.
    QTest::newRow("another file of that name, empty") << lock + QStringLiteral(".bak") << QByteArray() << 5000 << false
                                                      << false;
}

void tst_Settings::abandonedLock()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, content);
    QFETCH(int, ageMs);
    QFETCH(bool, heldByALiveOwner);
    QFETCH(bool, removed);
    // Only the rows with a living owner are skipped there; the others run on every system.
    if (heldByALiveOwner && storeIsRegistry())
        QSKIP("a held lock file is shut to other openers here, and the settings are in the registry");

    QTemporaryDir folder;
    const QString settingsFile = folder.filePath(QStringLiteral("WIN_ZORVIK.conf"));
    // A live owner holds the lock file's native lock from before it writes into it.
    QLockFile owner(folder.filePath(name));
    if (heldByALiveOwner)
        QVERIFY(owner.tryLock());
    QFile lock(folder.filePath(name));
    // Opening for writing alone empties the file. In the rows with a living owner this wipes what
    // QLockFile wrote into it and leaves an empty file whose owner still holds it.
    QVERIFY(lock.open(QIODevice::WriteOnly));
    lock.write(content);
    lock.close();
    // Opened again once the contents are written, because writing would move the time to now.
    // Reading and writing together does not empty the file, so the contents stay.
    QVERIFY(lock.open(QIODevice::ReadWrite));
    // Dates the file back by the row's age: 5000 makes it five seconds old, 0 leaves it fresh.
    QVERIFY(lock.setFileTime(QDateTime::currentDateTime().addMSecs(-ageMs), QFileDevice::FileModificationTime));
    lock.close();

    QCOMPARE(QtSettingsBackend::clearAbandonedLock(settingsFile), removed);
    // The returned answer alone is not enough, so the file itself is looked for as well.
    QCOMPARE(QFile::exists(lock.fileName()), !removed);
}

// Runs with a QCoreApplication only, since nothing here needs a display.
QTEST_GUILESS_MAIN(tst_Settings)
#include "tst_settings.moc"
