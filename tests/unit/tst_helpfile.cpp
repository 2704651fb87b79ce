/*
 * Decodes byte strings, joins folder names with the help file's name, and compares the shipped
 * help file with its source text. The decoding rows go through two decoders that must agree, so a
 * new row has to hold for both. The last test needs the resources folder to be found from the
 * test's location; the others work on values in memory.
 */
#include "help/HelpFile.h"
#include "platform/Cp932.h"

#include <QDir>
#include <QFile>
#include <QtTest>

#include <optional>

// The help file's reading: its path beside the program, the Japanese code page, and the file
// that ships with the program. How the viewer shows a file, or fails to, is tst_frmediter's.
class tst_HelpFile : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cp932_data();
    void cp932();
    void helpFilePath_data();
    void helpFilePath();
    void shippedHelpFileIsTheHelpText();
};

void tst_HelpFile::cp932_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");

    const QChar bad(0xFFFD);
    QTest::newRow("hiragana") << QByteArray("\x82\xa0\x82\xa2") << QStringLiteral("あい");
    QTest::newRow("kanji and ASCII") << QByteArray("\x93\xfa\x96\x7b ok") << QStringLiteral("日本 ok");
    QTest::newRow("NEC circled one") << QByteArray("\x87\x40") << QStringLiteral("①");
    QTest::newRow("IBM small roman one") << QByteArray("\xfa\x40") << QString(QChar(0x2170));
    QTest::newRow("wave dash as Windows has it") << QByteArray("\x81\x60") << QString(QChar(0xFF5E));
    // Some Japanese tables turn 0x5C into a yen sign and 0x7E into an overline; here both stay
    // ASCII.
    QTest::newRow("backslash stays") << QByteArray("\\~") << QStringLiteral("\\~");
    // One byte gives one character, shifted by 0xFEC0: 0xB1 becomes U+FF71.
    QTest::newRow("half-width katakana") << QByteArray("\xb1\xdf") << QString(QChar(0xFF71)) + QChar(0xFF9F);
    QTest::newRow("control codes stay") << QByteArray("\x1a\x1c\x7f") << QStringLiteral("\x1a\x1c\x7f");
    // Five bytes give five replacement characters; none swallows its neighbour.
    QTest::newRow("bytes that are no character")
        << QByteArray("\x80\xa0\xfd\xfe\xff") << QString(5, bad);
    // A space cannot be a second byte, so the lead byte alone is replaced and the space survives.
    QTest::newRow("lead byte before a space") << QByteArray("\x81 ") << QString(bad) + QLatin1Char(' ');
    QTest::newRow("lead byte at the end") << QByteArray("a\x81") << QLatin1Char('a') + QString(bad);
    QTest::newRow("lead byte before a break") << QByteArray("\x81\nb") << QString(bad) + QStringLiteral("\nb");
    // 0x40 is a valid second byte, so the pair is consumed whole and gives one replacement
    // character, not two.
    QTest::newRow("unassigned pair") << QByteArray("x\x85\x40y") << QLatin1Char('x') + QString(bad) + QLatin1Char('y');
}

void tst_HelpFile::cp932()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);

    QCOMPARE(Cp932::decode(bytes), text);
    // The road a Qt without ICU takes gives the very same text.
    QCOMPARE(Cp932::decodeWithSystemConverter(bytes), text);
}

void tst_HelpFile::helpFilePath_data()
{
    QTest::addColumn<QString>("directory");
    QTest::addColumn<QString>("path");

    const QString sep = QDir::separator();
    QTest::newRow("folder") << QStringLiteral("opt") + sep + QStringLiteral("virelta")
                            << QStringLiteral("opt") + sep + QStringLiteral("virelta") + sep + QStringLiteral("HELP.Dat");
    // A separator already at the end must not be doubled; a root folder is the same case.
    QTest::newRow("folder ending in the separator")
        << QStringLiteral("opt") + sep << QStringLiteral("opt") + sep + QStringLiteral("HELP.Dat");
    QTest::newRow("root") << sep << sep + QStringLiteral("HELP.Dat");
}

void tst_HelpFile::helpFilePath()
{
    QFETCH(QString, directory);
    QFETCH(QString, path);

    QCOMPARE(HelpFile::pathIn(directory), path);
}

void tst_HelpFile::shippedHelpFileIsTheHelpText()
{
    // scripts/make_help_dat.sh makes the one from the other; a stale copy shows here.
    const QString dat = QFINDTESTDATA("../../resources/HELP.Dat");
    const QString text = QFINDTESTDATA("../../resources/help.txt");
    // QFINDTESTDATA returns an empty string when it finds nothing.
    QVERIFY(!dat.isEmpty() && !text.isEmpty());
    QFile source(text);
    QVERIFY(source.open(QIODevice::ReadOnly));
    const QString expected = HelpFile::withCrLfLines(QString::fromUtf8(source.readAll()));

    const std::optional<QString> shipped = HelpFile::read(dat);
    QVERIFY(shipped);
    // Bad bytes in both files could decode to the same replacement character and compare equal, so
    // it is ruled out first.
    QVERIFY(!shipped->contains(QChar(0xFFFD)));
    QCOMPARE(*shipped, expected);
}

QTEST_GUILESS_MAIN(tst_HelpFile)
#include "tst_helpfile.moc"
