/*
 * Drives the help viewer from the outside: a test writes HELP.Dat and the stored settings, opens
 * the viewer, works its buttons and menu actions by object name, and reads the result from the
 * window, the clipboard double or the settings store. The store and the viewer count in twips, 15
 * to a pixel, while Qt counts in pixels, so many expected sizes carry a rounding. Screens, stored
 * values and the help file have to be in place before openHelp, because the viewer takes them up
 * as it opens. A closed viewer is deleted through a posted event, which the tests deliver
 * themselves when they need it gone.
 */
#include "controls/ColorChoice.h"
#include "help/FrmEditer.h"
#include "help/HelpFile.h"
#include "menu/FormZorvikSet.h"
#include "settings/Settings.h"
#include "tests/doubles/TestPlatform.h"
#include "uptime/FormZorvik.h"

#include <QAccessible>
#include <QAction>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>
#include <QStandardPaths>
#include <QtTest>

#include <memory>

// The help viewer over the test doubles, with HELP.Dat in a temporary folder.
//
// Qt's offscreen platform gives each window a frame of 2 px on every side, so the outer
// (frame) size is 4 px larger than the inner one, as under a window manager.
class tst_FrmEditer : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void lineEnds_data();
    void lineEnds();
    void cp932FileIsShown();
    void unreadableFile_data();
    void unreadableFile();
    void unusualContentOpens_data();
    void unusualContentOpens();

    void firstOpeningFillsTheScreenShare_data();
    void firstOpeningFillsTheScreenShare();
    void storedSizeIsBounded_data();
    void storedSizeIsBounded();
    void storedPlaceIsRescued_data();
    void storedPlaceIsRescued();
    void layoutRefitsText1_data();
    void layoutRefitsText1();
    void sizeStep_data();
    void sizeStep();
    void narrowIsJudgedByInnerWidth_data();
    void narrowIsJudgedByInnerWidth();
    void maximisedDisablesSizeButtons();
    void holdingASizeButtonRepeats_data();
    void holdingASizeButtonRepeats();

    void closeSaves_data();
    void closeSaves();
    void closeWhileMinimisedKeepsPlaceButSavesColours();
    void savedSettingsComeBack();
    void helpWhileOpenClosesTheOldViewer();
    void mainShutdownSavesTheViewer();

    void colourCommand_data();
    void colourCommand();
    void colourDialogIsTheViewersOwn();
    void allCopy_data();
    void allCopy();
    void copySelection_data();
    void copySelection();
    void copyRoutesAgree_data();
    void copyRoutesAgree();
    void buttonsAreNamedByTheirCaptions_data();
    void buttonsAreNamedByTheirCaptions();

private:
    // Opens the viewer through the program's own entry point and keeps it in m_viewer, where the
    // other helpers look for it.
    FrmEditer *openHelp();
    void writeHelpFile(const QByteArray &bytes);
    void storeGeometry(int width, int height, int top, int left);
    QString stored(const char *key) const;
    void setOuterSize(const QSize &outer);

    // Null when there is no viewer, or when no child has this name and type. The names are the
    // controls' object names, so renaming one in the form breaks its tests here.
    template<typename T>
    T *child(const char *name) const
    {
        return m_viewer ? m_viewer->findChild<T *>(QString::fromLatin1(name)) : nullptr;
    }

    std::unique_ptr<TestPlatform> m_tp;
    std::unique_ptr<Settings> m_settings;
    std::unique_ptr<QTemporaryDir> m_folder;
    // A QPointer, because a closed viewer deletes itself: it turns null then, which closeSaves
    // checks and which keeps cleanup from deleting it twice.
    QPointer<FrmEditer> m_viewer;
};

namespace {

const QString failureText = QStringLiteral("ファイルが壊れているかファイルが見つかりません。");
// The background the viewer opens with when none is stored.
const QColor teal(0x00, 0x80, 0x80);

QSize outerSize(const QWidget *window)
{
    return window->frameGeometry().size();
}

// deleteLater only posts a DeferredDelete event, which normally waits for control to return to the
// event loop. Sending those events here makes the deletion happen now, so a test can check it and
// the next row starts without old windows.
void deleteClosedWindows()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace

void tst_FrmEditer::init()
{
    m_tp = std::make_unique<TestPlatform>();
    // Reads through to the store: values that a test puts into m_tp->store after this line are
    // still found when the viewer opens.
    m_settings = std::make_unique<Settings>(m_tp->store);
    m_folder = std::make_unique<QTemporaryDir>();
    QVERIFY(m_folder->isValid());
    m_tp->location.folder = QDir::toNativeSeparators(m_folder->path());
    // Every test starts with a readable file of two lines. Tests that need other content overwrite
    // it, and unreadableFile removes it first.
    writeHelpFile("first line\r\nsecond line\r\n");
}

void tst_FrmEditer::cleanup()
{
    // The viewer was given the platform and the settings, so it has to go before them. A viewer
    // that is already gone leaves a null pointer here, and deleting null does nothing.
    delete m_viewer;
    deleteClosedWindows();
    m_settings.reset();
    m_tp.reset();
    m_folder.reset();
}

FrmEditer *tst_FrmEditer::openHelp()
{
    // Hands over the viewer that is open, if there is one, so a second call in the same test
    // follows the path of asking for help while help is showing. The result replaces m_viewer; a
    // test that still needs the old viewer must keep its own pointer.
    m_viewer = FrmEditer::openHelp(m_viewer, m_tp->platform(), *m_settings);
    return m_viewer;
}

// Replaces the whole file. The QFile closes as the function returns, so the bytes are on disk
// before the viewer reads them.
void tst_FrmEditer::writeHelpFile(const QByteArray &bytes)
{
    QFile file(m_folder->filePath(QStringLiteral("HELP.Dat")));
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), bytes.size());
}

// Takes twips, and top before left, the reverse of the usual x, y order. It fills the store's
// values directly and not through Settings, so these entries do not appear in writeOrder, which
// closeWhileMinimisedKeepsPlaceButSavesColours relies on.
void tst_FrmEditer::storeGeometry(int width, int height, int top, int left)
{
    m_tp->store.values.insert(QStringLiteral("FormEditer_Width"), QString::number(width));
    m_tp->store.values.insert(QStringLiteral("FormEditer_Height"), QString::number(height));
    m_tp->store.values.insert(QStringLiteral("Editer_Top"), QString::number(top));
    m_tp->store.values.insert(QStringLiteral("Editer_Left"), QString::number(left));
}

// A key that is not in the store reads as an empty string, so a comparison with a number fails as
// it should.
QString tst_FrmEditer::stored(const char *key) const
{
    return m_tp->store.values.value(QString::fromLatin1(key));
}

void tst_FrmEditer::setOuterSize(const QSize &outer)
{
    // resize sets the inner size, so the frame is measured and taken off first: with 2 px on each
    // side, an outer 400 x 300 needs an inner 396 x 296. The check after it catches a size that
    // the window refused.
    m_viewer->resize(outer - (outerSize(m_viewer) - m_viewer->size()));
    QCOMPARE(outerSize(m_viewer), outer);
}

// CR LF, a lone LF and a lone CR each end one line, and a last line without a break gets one. In
// "a\r\r\n" the first CR ends the line "a" and the CR LF after it ends an empty line, which makes
// two lines. An empty file has no line and so gets no break.
void tst_FrmEditer::lineEnds_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("text");

    QTest::newRow("two lines, no final break") << QByteArray("a\nb") << QStringLiteral("a\r\nb\r\n");
    QTest::newRow("CR LF kept") << QByteArray("a\r\nb\r\n") << QStringLiteral("a\r\nb\r\n");
    QTest::newRow("empty file") << QByteArray() << QString();
    QTest::newRow("one line with LF") << QByteArray("a\n") << QStringLiteral("a\r\n");
    QTest::newRow("two empty lines") << QByteArray("\n\n") << QStringLiteral("\r\n\r\n");
    QTest::newRow("lone CR ends a line") << QByteArray("a\rb") << QStringLiteral("a\r\nb\r\n");
    QTest::newRow("CR before CR LF") << QByteArray("a\r\r\n") << QStringLiteral("a\r\n\r\n");
    QTest::newRow("mixed") << QByteArray("a\r\n\nb\rc") << QStringLiteral("a\r\n\r\nb\r\nc\r\n");
}

void tst_FrmEditer::lineEnds()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, text);

    writeHelpFile(file);
    openHelp();
    QVERIFY(m_viewer->isVisible());
    QVERIFY(m_tp->messageBox.shown.isEmpty());

    // The text box shows ordinary lines: one block a line, no CR left in any of them.
    auto *text1 = child<QPlainTextEdit>("Text1");
    QVERIFY(text1);
    // replace changes the string it is called on, so a copy is converted; `text` is needed with
    // its CR LF further down.
    QCOMPARE(text1->toPlainText(), QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));

    // The text read keeps CR LF after every line; the clipboard gets the platform's line ends,
    // which the toolkit makes of LF.
    QCOMPARE(HelpFile::read(HelpFile::pathIn(m_tp->location.folder)), std::optional<QString>(text));
    child<QPushButton>("Command6")->click();
    QCOMPARE(m_tp->clipboard.text, QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
}

void tst_FrmEditer::cp932FileIsShown()
{
    // The first eight bytes are four double-byte characters. The last of them, ①, is in cp932 but
    // not in plain Shift_JIS, so a decoder for the narrower set fails here. The byte FF is no
    // character in cp932 and must come out as U+FFFD without making the whole file unreadable.
    writeHelpFile("\x83\x77\x83\x8b\x83\x76\x87\x40\r\n\xff\n");
    openHelp();
    QVERIFY(m_viewer->isVisible());
    QVERIFY(m_tp->messageBox.shown.isEmpty());
    child<QPushButton>("Command6")->click();
    QCOMPARE(m_tp->clipboard.text, QStringLiteral("ヘルプ①\n\uFFFD\n"));
}

// Different obstacles, one expected outcome: a single message and a viewer that is not shown. The
// device and the pipe are also tests that opening comes back at all, since the one never ends and
// the other has no writer.
void tst_FrmEditer::unreadableFile_data()
{
    QTest::addColumn<QString>("kind");

    QTest::newRow("missing") << QStringLiteral("missing");
    QTest::newRow("a folder named HELP.Dat") << QStringLiteral("folder");
    QTest::newRow("a link to an endless device") << QStringLiteral("device");
    QTest::newRow("not readable") << QStringLiteral("unreadable");
    QTest::newRow("a named pipe nobody writes to") << QStringLiteral("fifo");
    QTest::newRow("one byte more than a help file may hold") << QStringLiteral("too large");
    QTest::newRow("one line more than a help file may hold") << QStringLiteral("too many lines");
}

void tst_FrmEditer::unreadableFile()
{
    QFETCH(QString, kind);

    const QString path = m_folder->filePath(QStringLiteral("HELP.Dat"));
    // Clears the path that init filled; neither the folder, the link nor the pipe could be made
    // over an existing file. The "missing" row needs nothing more than this.
    QVERIFY(QFile::remove(path));
    if (kind == QLatin1String("folder")) {
        QVERIFY(QDir(m_folder->path()).mkdir(QStringLiteral("HELP.Dat")));
    } else if (kind == QLatin1String("device")) {
        if (!QFileInfo::exists(QStringLiteral("/dev/zero")))
            QSKIP("no /dev/zero here");
        QVERIFY(QFile::link(QStringLiteral("/dev/zero"), path));
    } else if (kind == QLatin1String("fifo")) {
        // Opening it for reading would wait for a writer for ever.
        if (QStandardPaths::findExecutable(QStringLiteral("mkfifo")).isEmpty())
            QSKIP("no named pipes in the file system here");
        QVERIFY(QProcess::execute(QStringLiteral("mkfifo"), {path}) == 0);
    } else if (kind == QLatin1String("too large")) {
        // maxBytes letters and a line feed come to maxBytes + 1 bytes, the smallest size that is
        // refused. The largest accepted size is a row of unusualContentOpens.
        writeHelpFile(QByteArray(HelpFile::maxBytes, 'x').append('\n'));
    } else if (kind == QLatin1String("too many lines")) {
        // maxLines breaks end maxLines lines, and the "x" after them starts one more. Both limits
        // are tested from either side, here and in unusualContentOpens.
        writeHelpFile(QByteArray("\n").repeated(HelpFile::maxLines).append('x'));
    } else if (kind == QLatin1String("unreadable")) {
        writeHelpFile("text");
        QVERIFY(QFile::setPermissions(path, QFileDevice::WriteOwner));
        // Permission bits do not stop a privileged user such as root, for whom this row would open
        // the viewer; trying the file first tells the two cases apart.
        QFile probe(path);
        if (probe.open(QIODevice::ReadOnly))
            QSKIP("this user reads files without read permission");
    }

    openHelp();
    // The viewer object exists even though the file could not be read, but it stays hidden. It has
    // not been closed, so cleanup is what deletes it.
    QVERIFY(m_viewer);
    QVERIFY(!m_viewer->isVisible());
    QCOMPARE(m_tp->messageBox.shown.size(), 1);
    QCOMPARE(m_tp->messageBox.shown[0].text, failureText);
    QCOMPARE(m_tp->messageBox.shown[0].style, 48);
    QCOMPARE(m_tp->messageBox.shown[0].caption, QStringLiteral("エラー"));
    // The busy pointer is set once and must be taken back on the failure path too, not only after
    // a file has been shown.
    QCOMPARE(m_tp->pointer.busyCalls, 1);
    QVERIFY(!m_tp->pointer.busy);
}

void tst_FrmEditer::unusualContentOpens_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<qsizetype>("textLength");

    // The length is given because the literal holds NUL bytes, and a plain C string would end at
    // the first. Five bytes go in; the last NUL forms a line without a break and gains one, so the
    // clipboard holds six characters.
    QTest::newRow("NUL bytes") << QByteArray("a\0b\n\0", 5) << qsizetype(6);
    // The largest files a help file may be: one line of every byte, and every line as short
    // as it can be.
    QTest::newRow("one line as long as a help file may be")
        << QByteArray(HelpFile::maxBytes - 1, 'x').append('\n') << qsizetype(HelpFile::maxBytes);
    // Each line is a letter and its break, hence two characters a line on the clipboard.
    QTest::newRow("as many lines as a help file may hold")
        << QByteArray("x\n").repeated(HelpFile::maxLines) << qsizetype(HelpFile::maxLines) * 2;
}

void tst_FrmEditer::unusualContentOpens()
{
    QFETCH(QByteArray, bytes);
    QFETCH(qsizetype, textLength);

    writeHelpFile(bytes);
    bytes.clear();
    openHelp();
    QVERIFY(m_viewer->isVisible());
    QVERIFY(m_tp->messageBox.shown.isEmpty());
    QVERIFY(!m_tp->pointer.busy);
    child<QPushButton>("Command6")->click();
    QCOMPARE(m_tp->clipboard.text.size(), textLength);
    QVERIFY(m_tp->clipboard.text.endsWith(QLatin1Char('\n')));
}

void tst_FrmEditer::firstOpeningFillsTheScreenShare_data()
{
    QTest::addColumn<QSize>("screen");
    QTest::addColumn<QSize>("outer");

    // 28800 / 1.1 twips = 1745.5 px; 16200 / 1.1 = 981.8 px.
    QTest::newRow("1920 x 1080") << QSize(1920, 1080) << QSize(1745, 982);
    // 19200 / 1.1 = 17454.5 twips, 1163.6 px, rounded to 1164; 12000 / 1.1 = 10909.1 twips, 727.3
    // px, rounded to 727.
    QTest::newRow("1280 x 800") << QSize(1280, 800) << QSize(1164, 727);
}

void tst_FrmEditer::firstOpeningFillsTheScreenShare()
{
    QFETCH(QSize, screen);
    QFETCH(QSize, outer);

    // With nothing stored for the place or the size, the viewer takes its share of this screen and
    // starts at its top left corner.
    m_tp->screens.screens = {QRect(QPoint(0, 0), screen)};
    openHelp();
    QVERIFY(m_viewer->isVisible());
    QCOMPARE(m_viewer->windowTitle(), QStringLiteral("Virelta for Windows95 ヘルプ"));
    QCOMPARE(outerSize(m_viewer), outer);
    QCOMPARE(m_viewer->frameGeometry().topLeft(), QPoint(0, 0));
    const QPalette palette = child<QPlainTextEdit>("Text1")->palette();
    QCOMPARE(palette.color(QPalette::Base), teal);
    QCOMPARE(palette.color(QPalette::Text), QColor(Qt::white));
    QCOMPARE(m_tp->pointer.busyCalls, 1);
    QVERIFY(!m_tp->pointer.busy);
}

// A stored length is kept if it fits in 16 bits or within twice the desktop, and otherwise falls
// back to the free area of the screen the viewer opens on. Width and height are judged apart, so
// one can be kept while the other is replaced. Nothing or less opens at the smallest step size,
// but a small positive length is taken as it stands.
void tst_FrmEditer::storedSizeIsBounded_data()
{
    QTest::addColumn<QList<QRect>>("screens");
    QTest::addColumn<QList<QRect>>("available");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<QPoint>("at"); // stored place, pixels
    QTest::addColumn<QSize>("outer");

    const QList<QRect> one{QRect(0, 0, 1920, 1080)};
    // A panel along the bottom of the screen.
    const QList<QRect> oneWithPanel{QRect(0, 0, 1920, 1040)};
    const QList<QRect> two{QRect(0, 0, 1920, 1080), QRect(1920, 0, 1280, 800)};
    const QList<QRect> small{QRect(0, 0, 1280, 800)};
    const int huge = 2000000000;
    // The smallest that NARROW and UP make, 2145 twips wide and 2200 high: where a damaged
    // size of nothing opens.
    const QSize smallest(143, 147);
    // The smallest the window takes, as far as its border can be dragged.
    const QSize smallestTaken;

    QTest::newRow("inside the bounds, as stored") << one << one << 6000 << 4500 << QPoint(100, 50) << QSize(400, 300);
    // DOWN grows the viewer past the screen's edge, and the next opening keeps that.
    QTest::newRow("taller than the screen, made by DOWN") << small << small << 6000 << 20000 << QPoint(100, 50)
                                                        << QSize(400, 1333);
    QTest::newRow("wider than the screen, within twice the desktop") << one << oneWithPanel << 45000 << 4500
                                                                   << QPoint(100, 50) << QSize(3000, 300);
    // The desktop spans both screens, 1920 + 1280 = 3200 px or 48000 twips, so the bound is 96000
    // and 90000 stays. Judged by the first screen alone, with a bound of 57600, it would have been
    // cut.
    QTest::newRow("wider than both screens, within twice the desktop") << two << two << 90000 << 4500
                                                                     << QPoint(100, 50) << QSize(6000, 300);
    // 32767 is above twice this screen's height, 24000 twips, and is kept all the same because it
    // fits in 16 bits: 32767 / 15 = 2184.5 px, cut down to 2184 from 2184.47.
    QTest::newRow("the 16-bit range on a small screen") << small << small << 32767 << 32767 << QPoint(0, 0)
                                                      << QSize(2184, 2184);
    QTest::newRow("beyond 16 bits and twice a small screen") << small << small << 6000 << 60000 << QPoint(100, 50)
                                                           << QSize(400, 800);
    // Twice 1920 px is 57600 twips; this is one pixel more, and the width drops to that of the
    // screen.
    QTest::newRow("beyond twice the desktop's width") << one << oneWithPanel << 57615 << 4500 << QPoint(100, 50)
                                                    << QSize(1920, 300);
    QTest::newRow("damaged, bounded by the free area") << one << oneWithPanel << huge << huge << QPoint(100, 50)
                                                      << QSize(1920, 1040);
    // The place decides which screen bounds the size: x = 2000 lies on the second one, which
    // starts at 1920, so its 1280 x 800 applies and not the primary's size.
    QTest::newRow("damaged, bounded by the screen it opens on") << two << two << huge << huge << QPoint(2000, 100)
                                                               << QSize(1280, 800);
    QTest::newRow("as NARROW leaves it") << one << one << 2200 << 4500 << QPoint(100, 50) << QSize(147, 300);
    QTest::newRow("the smallest exactly") << one << one << 2145 << 2200 << QPoint(100, 50) << smallest;
    // A border drags the viewer smaller than the size steps go; it opens as it was left.
    QTest::newRow("made by a border drag") << one << one << 930 << 975 << QPoint(100, 50) << QSize(62, 65);
    QTest::newRow("a border drag's width, the steps' height") << one << one << 930 << 4500 << QPoint(100, 50)
                                                              << QSize(62, 300);
    QTest::newRow("a pixel, smaller than the window takes") << one << one << 15 << 15 << QPoint(100, 50)
                                                            << smallestTaken;
    QTest::newRow("negative") << one << one << -3000 << -3000 << QPoint(100, 50) << smallest;
    // A zero beside a stored length counts as damaged, not as a first opening: the width becomes
    // the smallest step, 143 px, and the height is kept.
    QTest::newRow("only a height stored") << one << one << 0 << 4500 << QPoint(100, 50) << QSize(143, 300);
    QTest::newRow("only a border drag's height stored") << one << one << 0 << 975 << QPoint(100, 50)
                                                        << QSize(143, 65);
}

void tst_FrmEditer::storedSizeIsBounded()
{
    QFETCH(QList<QRect>, screens);
    QFETCH(QList<QRect>, available);
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(QPoint, at);
    QFETCH(QSize, outer);

    m_tp->screens.screens = screens;
    m_tp->screens.available = available;
    // The rows give the place in pixels as x, y; the store wants twips, top first.
    storeGeometry(width, height, at.y() * 15, at.x() * 15);
    openHelp();
    QVERIFY(m_viewer->isVisible());
    // Taken before the resize below, which changes the window for the rest of the test.
    const QSize opened = outerSize(m_viewer);
    // As small as the window goes: what dragging its border to nothing leaves.
    m_viewer->resize(1, 1);
    const QSize smallestTaken = outerSize(m_viewer);
    QVERIFY(m_viewer->width() >= 1 && m_viewer->height() >= 1);
    QCOMPARE(opened, outer.isValid() ? outer : smallestTaken);
    // However damaged the store, the window's pixels take no more than a few hundred MB.
    QVERIFY(qint64(opened.width()) * opened.height() * 4 < qint64(400) * 1024 * 1024);
}

// A place is kept as long as some of the window lies on a screen, and is otherwise moved to the
// top left corner of the primary screen. The viewer is 400 x 300 px in every row: at x = -200 its
// right half still shows, so it stays.
void tst_FrmEditer::storedPlaceIsRescued_data()
{
    QTest::addColumn<QList<QRect>>("screens");
    QTest::addColumn<int>("left"); // twips
    QTest::addColumn<int>("top");
    QTest::addColumn<QPoint>("at");

    const QList<QRect> one{QRect(0, 0, 1280, 800)};
    const QList<QRect> two{QRect(0, 0, 1280, 800), QRect(1280, 0, 1024, 768)};
    // The primary screen is the right one, and does not start at the origin.
    const QList<QRect> primaryRight{QRect(1280, 0, 1280, 800), QRect(0, 0, 1280, 800)};
    const int huge = 2000000000;

    QTest::newRow("on the screen") << one << 1500 << 750 << QPoint(100, 50);
    // Either coordinate nonzero is a stored place: a viewer at the screen's top or left edge.
    QTest::newRow("left only") << one << 250 << 0 << QPoint(17, 0);
    QTest::newRow("top only") << one << 0 << 250 << QPoint(0, 17);
    QTest::newRow("far outside") << one << huge << huge << QPoint(0, 0);
    QTest::newRow("far outside, negative") << one << -huge << -huge << QPoint(0, 0);
    QTest::newRow("on a monitor that is gone") << one << 1500 * 15 << 300 * 15 << QPoint(0, 0);
    QTest::newRow("on the second monitor") << two << 1500 * 15 << 300 * 15 << QPoint(1500, 300);
    QTest::newRow("partly off to the left") << one << -200 * 15 << 100 * 15 << QPoint(-200, 100);
    QTest::newRow("partly below the bottom") << one << 100 * 15 << 700 * 15 << QPoint(100, 700);
    // A screen 1280 px wide ends at column 1279, so a window starting at 1280 shows no pixel and
    // is brought back.
    QTest::newRow("just outside the right edge") << one << 1280 * 15 << 0 << QPoint(0, 0);
    // The rescue goes to the primary screen's own corner, (1280, 0), and not to the desktop's
    // origin, which is on the other screen here.
    QTest::newRow("far outside, primary on the right") << primaryRight << huge << huge << QPoint(1280, 0);
}

void tst_FrmEditer::storedPlaceIsRescued()
{
    QFETCH(QList<QRect>, screens);
    QFETCH(int, left);
    QFETCH(int, top);
    QFETCH(QPoint, at);

    m_tp->screens.screens = screens;
    storeGeometry(6000, 4500, top, left);
    openHelp();
    QVERIFY(m_viewer->isVisible());
    QCOMPARE(m_viewer->frameGeometry().topLeft(), at);
    QCOMPARE(outerSize(m_viewer), QSize(400, 300));
}

void tst_FrmEditer::layoutRefitsText1_data()
{
    QTest::addColumn<int>("outerHeight");
    QTest::addColumn<QRect>("text1");

    // Text1 starts at (0, 80) px, width the inner 396 px, height outer - 1900 twips.
    QTest::newRow("tall") << 600 << QRect(0, 80, 396, 473);
    // 134 px are 2010 twips, just over the limit; 110 twips are left for the text, 7.3 px.
    QTest::newRow("just above 2000 twips") << 134 << QRect(0, 80, 396, 7);
    // 133 px are 1995 twips. The text keeps the 173 px it had at the height of 300: (4500 - 1900)
    // / 15 = 173.3.
    QTest::newRow("2000 twips or less: left alone") << 133 << QRect(0, 80, 396, 173);
}

void tst_FrmEditer::layoutRefitsText1()
{
    QFETCH(int, outerHeight);
    QFETCH(QRect, text1);

    openHelp();
    // A known layout to start from. The last row expects exactly this rectangle to survive, so it
    // has to be set and checked before the height changes.
    setOuterSize(QSize(400, 300));
    auto *text = child<QPlainTextEdit>("Text1");
    QCOMPARE(text->geometry(), QRect(0, 80, 396, 173));
    setOuterSize(QSize(400, outerHeight));
    QCOMPARE(text->geometry(), text1);
}

void tst_FrmEditer::sizeStep_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QSize>("before");
    QTest::addColumn<QSize>("after");

    // Outer sizes in px; 800 twips are 53.3 px, 1500 twips 100 px.
    QTest::newRow("UP at 3105 twips") << "Command1" << QSize(400, 207) << QSize(400, 154);
    QTest::newRow("UP at 3000 twips") << "Command1" << QSize(400, 200) << QSize(400, 147);
    // 199 px are 2985 twips, under the 3000 that UP asks for, so the click changes nothing. At
    // exactly 3000, the row before, it still takes a step.
    QTest::newRow("UP below 3000 twips") << "Command1" << QSize(400, 199) << QSize(400, 199);
    QTest::newRow("DOWN") << "Command2" << QSize(400, 200) << QSize(400, 253);
    // DOWN has no upper limit here: 30000 + 800 = 30800 twips, 2053.3 px.
    QTest::newRow("DOWN past the screen") << "Command2" << QSize(400, 2000) << QSize(400, 2053);
    QTest::newRow("NARROW") << "Command3" << QSize(400, 300) << QSize(300, 300);
    QTest::newRow("WIDE") << "Command4" << QSize(400, 300) << QSize(500, 300);
}

void tst_FrmEditer::sizeStep()
{
    QFETCH(QString, button);
    QFETCH(QSize, before);
    QFETCH(QSize, after);

    openHelp();
    setOuterSize(before);
    child<QPushButton>(qPrintable(button))->click();
    QCOMPARE(outerSize(m_viewer), after);
}

void tst_FrmEditer::narrowIsJudgedByInnerWidth_data()
{
    QTest::addColumn<int>("innerWidth");
    QTest::addColumn<bool>("narrows");

    // The outer width is 4 px more: 3660 twips against an inner 3600.
    QTest::newRow("inner 3600 twips") << 240 << false;
    QTest::newRow("inner 3645 twips") << 243 << true;
}

void tst_FrmEditer::narrowIsJudgedByInnerWidth()
{
    QFETCH(int, innerWidth);
    QFETCH(bool, narrows);

    openHelp();
    m_viewer->resize(innerWidth, 300);
    const int outerBefore = outerSize(m_viewer).width();
    // Both rows are over 3645 twips when measured outside, so a rule using the outer width would
    // treat them alike. Only the inner width, 3600 against 3645, tells them apart.
    QVERIFY(outerBefore * 15 > 3645);
    child<QPushButton>("Command3")->click();
    QCOMPARE(outerSize(m_viewer).width(), narrows ? outerBefore - 100 : outerBefore);
}

void tst_FrmEditer::maximisedDisablesSizeButtons()
{
    openHelp();
    const char *sizeButtons[] = {"Command1", "Command2", "Command3", "Command4"};
    m_viewer->showMaximized();
    // Retried, because the window state may change some time after showMaximized has returned.
    for (const char *name : sizeButtons)
        QTRY_VERIFY2(!child<QPushButton>(name)->isEnabled(), name);
    QVERIFY(child<QPushButton>("Command5")->isEnabled());
    QVERIFY(child<QPushButton>("Command6")->isEnabled());
    // A press on a disabled size button starts no repeat, whichever mouse button it is.
    const QList<QTimer *> timers = m_viewer->findChildren<QTimer *>(QRegularExpression(QStringLiteral("^Timer[1-4]$")));
    // Guards the loops below: if the timers were renamed, an empty list would make the checks pass
    // without testing anything.
    QCOMPARE(timers.size(), 4);
    for (const char *name : sizeButtons) {
        for (Qt::MouseButton mouseButton : {Qt::LeftButton, Qt::MiddleButton}) {
            // Presses that reach a disabled button must not start its timer. Every timer is looked
            // at, not just the button's own, so one started by mistake for another button shows up
            // as well.
            QTest::mousePress(child<QPushButton>(name), mouseButton);
            for (const QTimer *t : timers)
                QVERIFY2(!t->isActive(), qPrintable(QStringLiteral("%1 runs after a press on %2")
                                                        .arg(t->objectName(), QLatin1String(name))));
            QTest::mouseRelease(child<QPushButton>(name), mouseButton);
        }
    }

    m_viewer->showNormal();
    for (const char *name : sizeButtons)
        QTRY_VERIFY2(child<QPushButton>(name)->isEnabled(), name);
}

void tst_FrmEditer::holdingASizeButtonRepeats_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("timer");
    QTest::addColumn<Qt::MouseButton>("mouseButton");
    // Pixels, with the sign of the change. A height step is 800 twips, 53.3 px, which is why the
    // test allows for rounding.
    QTest::addColumn<QSize>("step"); // outer size change of one step, about

    QTest::newRow("UP, left") << "Command1" << "Timer1" << Qt::LeftButton << QSize(0, -53);
    QTest::newRow("DOWN, left") << "Command2" << "Timer2" << Qt::LeftButton << QSize(0, 53);
    QTest::newRow("DOWN, right") << "Command2" << "Timer2" << Qt::RightButton << QSize(0, 53);
    QTest::newRow("NARROW, left") << "Command3" << "Timer3" << Qt::LeftButton << QSize(-100, 0);
    QTest::newRow("WIDE, middle") << "Command4" << "Timer4" << Qt::MiddleButton << QSize(100, 0);
}

void tst_FrmEditer::holdingASizeButtonRepeats()
{
    QFETCH(QString, button);
    QFETCH(QString, timer);
    QFETCH(Qt::MouseButton, mouseButton);
    QFETCH(QSize, step);

    openHelp();
    // Far enough above the limits of UP and NARROW for the repeat to take several steps without
    // being stopped.
    setOuterSize(QSize(1200, 900));
    const QList<QTimer *> timers = m_viewer->findChildren<QTimer *>(QRegularExpression(QStringLiteral("^Timer[1-4]$")));
    QCOMPARE(timers.size(), 4);
    for (const QTimer *t : timers) {
        QCOMPARE(t->interval(), 100);
        QVERIFY2(!t->isActive(), qPrintable(t->objectName()));
    }

    auto *pushButton = child<QPushButton>(qPrintable(button));
    auto *repeat = child<QTimer>(qPrintable(timer));
    // Qt's own auto-repeat would add clicks to the timer's steps, and the count would no longer be
    // that of the timer.
    QVERIFY(!pushButton->autoRepeat());
    const QSize start = outerSize(m_viewer);
    QTest::mousePress(pushButton, mouseButton);
    QVERIFY(repeat->isActive());
    for (const QTimer *t : timers)
        QVERIFY(t == repeat || !t->isActive());

    // Each tick is one step; wait for three of them.
    const auto stepsTaken = [&] {
        const QSize moved = outerSize(m_viewer) - start;
        return step.width() ? moved.width() / step.width() : moved.height() / step.height();
    };
    QTRY_VERIFY(stepsTaken() >= 3);

    // Measured right before the release, so that the difference afterwards is what the release
    // itself added.
    const QSize held = outerSize(m_viewer);
    QTest::mouseRelease(pushButton, mouseButton);
    QVERIFY(!repeat->isActive());
    // A left click ends with the click's own step; the other buttons do not click.
    const int clickSteps = mouseButton == Qt::LeftButton ? 1 : 0;
    const QSize extra = outerSize(m_viewer) - held;
    // One pixel of play, since a step of 53.3 px may come out as 53 or 54.
    QVERIFY2(qAbs(extra.width() - clickSteps * step.width()) <= 1
                 && qAbs(extra.height() - clickSteps * step.height()) <= 1,
             qPrintable(QStringLiteral("after the release: %1 x %2").arg(extra.width()).arg(extra.height())));
}

void tst_FrmEditer::closeSaves_data()
{
    QTest::addColumn<QString>("closer");

    QTest::newRow("CLOSE button") << QStringLiteral("button");
    QTest::newRow("close box") << QStringLiteral("window");
}

void tst_FrmEditer::closeSaves()
{
    QFETCH(QString, closer);

    openHelp();
    setOuterSize(QSize(400, 300));
    m_viewer->move(100, 50);
    if (closer == QLatin1String("button"))
        child<QPushButton>("Command5")->click();
    else
        m_viewer->close();

    // The full list in order, so an extra write, a missing one or a changed order fails. Both ways
    // of closing must produce the same six writes.
    QCOMPARE(m_tp->store.writeOrder,
             QStringList({"BackColor", "ForeColor", "FormEditer_Width", "FormEditer_Height", "Editer_Top",
                          "Editer_Left"}));
    // Colours are stored as one number with red in the lowest byte: teal is green 128 x 256 + blue
    // 128 x 65536 = 8421376.
    QCOMPARE(stored("BackColor"), QStringLiteral("8421376"));
    QCOMPARE(stored("ForeColor"), QStringLiteral("16777215"));
    // Twips of the outer size and place: 400 x 15 = 6000, 300 x 15 = 4500, top 50 x 15 = 750 and
    // left 100 x 15 = 1500.
    QCOMPARE(stored("FormEditer_Width"), QStringLiteral("6000"));
    QCOMPARE(stored("FormEditer_Height"), QStringLiteral("4500"));
    QCOMPARE(stored("Editer_Top"), QStringLiteral("750"));
    QCOMPARE(stored("Editer_Left"), QStringLiteral("1500"));
    deleteClosedWindows();
    // The closed viewer deletes itself; once the posted event is delivered, the QPointer is null.
    QVERIFY(!m_viewer);
}

void tst_FrmEditer::closeWhileMinimisedKeepsPlaceButSavesColours()
{
    storeGeometry(6000, 4500, 750, 1500);
    openHelp();
    m_tp->colorDialog.answer = QColor(Qt::red);
    child<QAction>("MniBackColor")->trigger();
    m_viewer->showMinimized();
    QTRY_VERIFY(m_viewer->isMinimized());
    m_viewer->close();

    // Only the colours are written. The size and place of a minimised window are not those to come
    // back to, so the stored ones must stand untouched.
    QCOMPARE(m_tp->store.writeOrder, QStringList({"BackColor", "ForeColor"}));
    QCOMPARE(stored("BackColor"), QStringLiteral("255"));
    QCOMPARE(stored("FormEditer_Width"), QStringLiteral("6000"));
    QCOMPARE(stored("FormEditer_Height"), QStringLiteral("4500"));
    QCOMPARE(stored("Editer_Top"), QStringLiteral("750"));
    QCOMPARE(stored("Editer_Left"), QStringLiteral("1500"));
}

void tst_FrmEditer::savedSettingsComeBack()
{
    storeGeometry(6000, 4500, 750, 1500);
    // 65280 is 255 x 256, pure green in the store's byte order. No background is stored, so that
    // one stays at its default.
    m_tp->store.values.insert(QStringLiteral("ForeColor"), QStringLiteral("65280"));
    openHelp();
    QCOMPARE(m_viewer->frameGeometry(), QRect(100, 50, 400, 300));
    QCOMPARE(child<QPlainTextEdit>("Text1")->palette().color(QPalette::Text), QColor(Qt::green));
    QCOMPARE(child<QPlainTextEdit>("Text1")->palette().color(QPalette::Base), teal);

    // Changed, closed and opened again: the file is read again and the changes are back.
    m_tp->colorDialog.answer = QColor(Qt::blue);
    child<QAction>("MniBackColor")->trigger();
    child<QPushButton>("Command2")->click();
    // Read after the size step and before closing, since this is the rectangle the next opening
    // has to reproduce: 300 px plus a step of 800 twips, 353 px high.
    const QRect changed = m_viewer->frameGeometry();
    child<QPushButton>("Command5")->click();
    // Removes the closed viewer first, so the next openHelp gets null and starts anew instead of
    // replacing a viewer.
    deleteClosedWindows();
    writeHelpFile("new text\r\n");
    openHelp();
    QCOMPARE(m_viewer->frameGeometry(), changed);
    QCOMPARE(child<QPlainTextEdit>("Text1")->palette().color(QPalette::Base), QColor(Qt::blue));
    QCOMPARE(child<QPlainTextEdit>("Text1")->palette().color(QPalette::Text), QColor(Qt::green));
    QCOMPARE(child<QPlainTextEdit>("Text1")->toPlainText(), QStringLiteral("new text\n"));
}

void tst_FrmEditer::helpWhileOpenClosesTheOldViewer()
{
    openHelp();
    setOuterSize(QSize(500, 400));
    m_viewer->move(30, 20);
    // Kept apart because openHelp overwrites m_viewer; it turns null when the old viewer is
    // deleted.
    QPointer<FrmEditer> old = m_viewer;

    openHelp();
    QVERIFY(m_viewer != old);
    QVERIFY(m_viewer->isVisible());
    // 500 x 15 = 7500: the old viewer saved itself on closing, before the new one read its
    // settings, or the new one could not open at the same size and place.
    QCOMPARE(stored("FormEditer_Width"), QStringLiteral("7500"));
    QCOMPARE(m_viewer->frameGeometry(), QRect(30, 20, 500, 400));
    deleteClosedWindows();
    QVERIFY(!old);
}

void tst_FrmEditer::mainShutdownSavesTheViewer()
{
    FormZorvik main(m_tp->platform());
    main.load();
    main.menuHolder()->findChild<QAction *>(QStringLiteral("MnuHelp"))->trigger();
    QVERIFY(main.helpViewer());
    QVERIFY(main.helpViewer()->isVisible());
    main.close();

    const QStringList &order = m_tp->store.writeOrder;
    QVERIFY(order.contains(QStringLiteral("Editer_Left")));
    // The viewer's last value comes before one of the main window's, so the viewer is closed and
    // saved first. indexOf gives -1 for a missing key, which would pass as "before"; the check
    // above rules that out.
    QVERIFY(order.indexOf(QStringLiteral("Editer_Left")) < order.indexOf(QStringLiteral("TEVO_BackColor")));
    // Computed from the whole pixels of the window, 1745 x 15 = 26175 twips, not from the
    // unrounded share of 26181.8.
    QCOMPARE(stored("FormEditer_Width"), QString::number(1745 * 15));
    deleteClosedWindows();
}

void tst_FrmEditer::colourCommand_data()
{
    QTest::addColumn<QString>("item");
    // An empty optional stands for Cancel in the dialog double.
    QTest::addColumn<std::optional<QColor>>("answer");
    QTest::addColumn<QColor>("back");
    QTest::addColumn<QColor>("fore");

    const std::optional<QColor> cancel;
    QTest::newRow("text colour, OK") << "MniFontColor" << std::optional<QColor>(Qt::red) << teal << QColor(Qt::red);
    QTest::newRow("text colour, Cancel") << "MniFontColor" << cancel << teal << QColor(Qt::white);
    QTest::newRow("background, OK") << "MniBackColor" << std::optional<QColor>(Qt::red) << QColor(Qt::red)
                                    << QColor(Qt::white);
    QTest::newRow("background, Cancel") << "MniBackColor" << cancel << teal << QColor(Qt::white);
}

void tst_FrmEditer::colourCommand()
{
    QFETCH(QString, item);
    QFETCH(std::optional<QColor>, answer);
    QFETCH(QColor, back);
    QFETCH(QColor, fore);

    openHelp();
    m_tp->colorDialog.answer = answer;
    child<QAction>(qPrintable(item))->trigger();
    // Counted on Cancel too: an unchanged colour must come from a dialog that was opened and
    // refused, not from a menu item that did nothing.
    QCOMPARE(m_tp->colorDialog.openedOn.size(), 1);
    const QPalette palette = child<QPlainTextEdit>("Text1")->palette();
    QCOMPARE(palette.color(QPalette::Base), back);
    QCOMPARE(palette.color(QPalette::Text), fore);
}

void tst_FrmEditer::colourDialogIsTheViewersOwn()
{
    // Another window's component has chosen blue.
    ColorChoice other;
    m_tp->colorDialog.answer = QColor(Qt::blue);
    QVERIFY(other.run(nullptr, m_tp->colorDialog));

    openHelp();
    m_tp->colorDialog.answer = QColor(Qt::red);
    child<QAction>("MniFontColor")->trigger();
    // Black, not the other component's blue: the last choice belongs to each ColorChoice and is
    // not shared between windows.
    QCOMPARE(m_tp->colorDialog.openedOn.last(), QColor(Qt::black));
    m_tp->colorDialog.answer.reset();
    child<QAction>("MniBackColor")->trigger();
    // Both menu items share the viewer's one choice, so the background dialog opens on the red
    // just picked for the text.
    QCOMPARE(m_tp->colorDialog.openedOn.last(), QColor(Qt::red));
}

void tst_FrmEditer::allCopy_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("text");

    QTest::newRow("two lines") << QByteArray("one\ntwo") << QStringLiteral("one\ntwo\n");
    QTest::newRow("empty") << QByteArray() << QString();
}

void tst_FrmEditer::allCopy()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, text);

    writeHelpFile(file);
    openHelp();
    auto *text1 = child<QPlainTextEdit>("Text1");
    QTextCursor cursor = text1->textCursor();
    // Selects from the second character to the end, so the test can see ALL COPY ignore a partial
    // selection, then clear it and put the cursor at the start. In the empty file the cursor
    // cannot move and nothing is selected.
    cursor.movePosition(QTextCursor::NextCharacter);
    cursor.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
    text1->setTextCursor(cursor);

    child<QPushButton>("Command6")->click();
    QCOMPARE(m_tp->clipboard.writes, 1);
    QCOMPARE(m_tp->clipboard.text, text);
    QVERIFY(!text1->textCursor().hasSelection());
    QCOMPARE(text1->textCursor().position(), 0);
}

void tst_FrmEditer::copySelection_data()
{
    QTest::addColumn<bool>("selectAllFirst");
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<QString>("copied");

    // The text box holds "first line", "second line" and an empty last line.
    QTest::newRow("nothing selected") << false << 3 << 3 << QString();
    QTest::newRow("inside a line") << false << 0 << 5 << QStringLiteral("first");
    // "first line" takes positions 0 to 9 and its break 10, so 6 to 17 covers "line", the break
    // and "second". QTextCursor gives a break as U+2029, which must have become a line feed by the
    // time it reaches the clipboard.
    QTest::newRow("across a break") << false << 6 << 17 << QStringLiteral("line\nsecond");
    QTest::newRow("select all") << true << 0 << 0 << QStringLiteral("first line\nsecond line\n");
}

void tst_FrmEditer::copySelection()
{
    QFETCH(bool, selectAllFirst);
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(QString, copied);

    openHelp();
    auto *text1 = child<QPlainTextEdit>("Text1");
    QTextCursor cursor = text1->textCursor();
    cursor.setPosition(from);
    cursor.setPosition(to, QTextCursor::KeepAnchor);
    text1->setTextCursor(cursor);
    if (selectAllFirst)
        child<QAction>("MniAllSentaku")->trigger();

    // Old text shows that copying an empty selection still writes, and leaves the clipboard empty.
    m_tp->clipboard.text = QStringLiteral("old");
    child<QAction>("MniCopy")->trigger();
    QCOMPARE(m_tp->clipboard.writes, 1);
    QCOMPARE(m_tp->clipboard.text, copied);
}

void tst_FrmEditer::copyRoutesAgree_data()
{
    QTest::addColumn<QString>("route");
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<QString>("copied");

    // The text box holds "a", "b", an empty line, "c", and the empty line after the last break.
    // A range from -1 is selected with the menu's 全選択, the user's way to select all; the
    // cursor stands at 2 before it, so a 全選択 that selected nothing would copy nothing.
    const QString whole = QStringLiteral("a\nb\n\nc\n");
    QTest::newRow("ALL COPY") << QStringLiteral("ALL COPY") << 0 << 0 << whole;
    QTest::newRow("全選択, then コピー") << QStringLiteral("menu") << -1 << 2 << whole;
    QTest::newRow("全選択, then Ctrl+C") << QStringLiteral("keys") << -1 << 2 << whole;
    QTest::newRow("the whole range, コピー") << QStringLiteral("menu") << 0 << 7 << whole;
    // Positions: a 0, break 1, b 2, breaks 3 and 4, c 5, break 6, end 7. From 2 to 5 is therefore
    // "b" and two breaks.
    QTest::newRow("across breaks, コピー") << QStringLiteral("menu") << 2 << 5 << QStringLiteral("b\n\n");
    QTest::newRow("across breaks, Ctrl+C") << QStringLiteral("keys") << 2 << 5 << QStringLiteral("b\n\n");
}

void tst_FrmEditer::copyRoutesAgree()
{
    QFETCH(QString, route);
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(QString, copied);

    // Mixed line ends and no final break, so every route has to copy the text as it was
    // normalised, not as it lies in the file.
    writeHelpFile("a\r\nb\n\nc");
    openHelp();
    auto *text1 = child<QPlainTextEdit>("Text1");
    QTextCursor cursor = text1->textCursor();
    if (from < 0) {
        cursor.setPosition(to);
        text1->setTextCursor(cursor);
        child<QAction>("MniAllSentaku")->trigger();
    } else {
        cursor.setPosition(from);
        cursor.setPosition(to, QTextCursor::KeepAnchor);
        text1->setTextCursor(cursor);
    }

    // The program's own commands reach the clipboard through the platform; the text box's own
    // Ctrl+C goes to the toolkit's clipboard directly.
    QGuiApplication::clipboard()->clear();
    if (route == QLatin1String("ALL COPY")) {
        child<QPushButton>("Command6")->click();
    } else if (route == QLatin1String("menu")) {
        child<QAction>("MniCopy")->trigger();
    } else {
        QTest::keySequence(text1, QKeySequence::Copy);
        // Moved into the double so that one comparison serves all the routes.
        m_tp->clipboard.text = QGuiApplication::clipboard()->text();
    }
    QCOMPARE(m_tp->clipboard.text, copied);
}

void tst_FrmEditer::buttonsAreNamedByTheirCaptions_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("description");

    // The caption is English and the description Japanese, and each has to reach the accessibility
    // interface in its own role; swapping them would fail both comparisons.
    QTest::newRow("Command1") << "Command1" << "UP" << "高さを縮める";
    QTest::newRow("Command2") << "Command2" << "DOWN" << "高さを伸ばす";
    QTest::newRow("Command3") << "Command3" << "NARROW" << "幅を縮める";
    QTest::newRow("Command4") << "Command4" << "WIDE" << "幅を広げる";
    QTest::newRow("Command6") << "Command6" << "ALL COPY" << "すべてコピー";
    QTest::newRow("Command5") << "Command5" << "CLOSE" << "閉じる";
}

void tst_FrmEditer::buttonsAreNamedByTheirCaptions()
{
    QFETCH(QString, button);
    QFETCH(QString, caption);
    QFETCH(QString, description);

    openHelp();
    auto *control = child<QPushButton>(qPrintable(button));
    QVERIFY(control);
    QCOMPARE(control->text(), caption);
    // What a screen reader reads, and what a voice-control user says to press it.
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(control);
    QVERIFY(accessible);
    QCOMPARE(accessible->text(QAccessible::Name), caption);
    QCOMPARE(accessible->text(QAccessible::Description), description);
}

QTEST_MAIN(tst_FrmEditer)
#include "tst_frmediter.moc"
