/*
 * Drives the main form through its fixture as a user would, and checks what is stored and what is
 * shown. Two data-driven tests share the helpers in the unnamed namespace: a UserPath acts on a
 * started fixture, and a Look turns what that fixture shows into strings that a row can compare.
 * The settings test runs a path, closes the form, checks one stored value, then starts a second
 * fixture on the same store and looks at it. The window test needs only one start. Paths and looks
 * are built as closures before a form exists, so they find their controls when they run.
 */
#include "app/JapaneseUi.h"
#include "help/FrmEditer.h"
#include "tests/doubles/FormFixture.h"
#include "tests/doubles/FrameItems.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>
#include <memory>

// What a user does, the way the user does it, followed through to what they see: every stored
// setting from the control that changes it (menu, drag, lamp, buttons) to the number written
// and to what the next start shows; every box and window a menu command opens, opened through
// the menu, with its colours and texts.
class tst_UserPaths : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void everySettingSurvivesARestart_data();
    void everySettingSurvivesARestart();
    void everyWindowTheMenuOpens_data();
    void everyWindowTheMenuOpens();

private:
    std::unique_ptr<QTemporaryDir> m_folder; // the program's folder, with HELP.Dat
    // Owned by the test: init() makes it afresh for each data row and cleanup() deletes it.
    FormFixture *f = nullptr;
};

using UserPath = std::function<void(FormFixture &)>;
// What a started program shows of one setting, or of one opened window, in words.
using Look = std::function<QStringList(FormFixture &)>;
using Seeds = QMap<QString, QString>;
// Lets QTest columns carry the two function types through QVariant. It has to stand outside the
// unnamed namespace and before the first addColumn or QFETCH that uses them.
Q_DECLARE_METATYPE(UserPath)
Q_DECLARE_METATYPE(Look)

namespace {

// Upper limit for a modal box that does not close; lookAtModalBox() waits this long only when
// pressing OK had no effect.
constexpr int safetyTimeoutMs = 10000;

void deleteClosedWindows()
{
    // deleteLater() takes effect only once an event loop handles the DeferredDelete event. The
    // tests call the form directly, with no loop to return to, so the pending deletions are
    // carried out here, for all receivers.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

QString colourName(const QWidget *widget, QPalette::ColorRole role)
{
    // Taken from the palette, not from painted pixels; name() gives lower-case #rrggbb, the form
    // the rows expect.
    return widget->palette().color(role).name();
}

QString placeOf(QPoint p)
{
    return QStringLiteral("%1,%2").arg(p.x()).arg(p.y());
}

// The user's hand.

UserPath menu(const char *item)
{
    // The closure keeps the bare pointer, so item must outlive it; the callers pass string
    // literals.
    return [item](FormFixture &f) { f.item(item)->trigger(); };
}

UserPath menuWithDialogAnswer(const char *item, QColor answer)
{
    // The answer has to be in place before trigger(), because the dialog is asked while the
    // command runs. It stays set afterwards.
    return [item, answer](FormFixture &f) {
        f.tp.colorDialog.answer = answer;
        f.item(item)->trigger();
    };
}

UserPath both(UserPath first, UserPath second)
{
    // Both steps act on the same running form, so the second starts from the state the first left.
    // The framed-look row uses this to toggle twice.
    return [first, second](FormFixture &f) {
        first(f);
        second(f);
    };
}

UserPath dragPanelBy(QPoint by)
{
    // The press is at (10, 10), so a drag by (30, 20) moves to and releases at (40, 30) in the
    // panel's own coordinates. The global position is worked out before the event is sent, while
    // the panel is still where it was pressed.
    return [by](FormFixture &f) {
        QWidget *panel = f.label("Label1");
        const QPoint from(10, 10);
        QTest::mousePress(panel, Qt::LeftButton, {}, from);
        // Built by hand so that it states the left button as held: button() is NoButton, as for
        // any move in Qt, and buttons() has LeftButton.
        QMouseEvent move(QEvent::MouseMove, QPointF(from + by), panel->mapToGlobal(QPointF(from + by)), Qt::NoButton,
                         Qt::LeftButton, {});
        QApplication::sendEvent(panel, &move);
        QTest::mouseRelease(panel, Qt::LeftButton, {}, from + by);
    };
}

UserPath clickPin(int times)
{
    // Each click toggles the lamp, so from the default, which is on, one click leaves it off and
    // two bring it back on.
    return [times](FormFixture &f) {
        for (int i = 0; i < times; ++i)
            QTest::mouseClick(f.image("Image5"), Qt::LeftButton, {}, QPoint(3, 3));
    };
}

UserPath doubleClickText()
{
    return [](FormFixture &f) { QTest::mouseDClick(f.label("Label2"), Qt::LeftButton, {}, QPoint(2, 2)); };
}

// In the help viewer the main menu's ヘルプ opened.
UserPath inViewer(std::function<void(FormFixture &, FrmEditer &)> act)
{
    return [act](FormFixture &f) {
        f.item("MnuHelp")->trigger();
        // A failed QVERIFY returns from this closure only, not from the test function. That is why
        // everySettingSurvivesARestart() asks currentTestFailed() after running the path.
        QVERIFY(f.form->helpViewer());
        act(f, *f.form->helpViewer());
    };
}

UserPath viewerButton(const char *name)
{
    // The name must be the object name of a button inside the viewer, since the result of
    // findChild() is used at once.
    return inViewer([name](FormFixture &, FrmEditer &viewer) {
        viewer.findChild<QPushButton *>(QLatin1String(name))->click();
    });
}

UserPath viewerMenuWithDialogAnswer(const char *item, QColor answer)
{
    // The answer goes to the fixture's one scripted dialog, the same that serves the main menu's
    // colour commands; only the action is looked up in the viewer.
    return inViewer([item, answer](FormFixture &f, FrmEditer &viewer) {
        f.tp.colorDialog.answer = answer;
        viewer.findChild<QAction *>(QLatin1String(item))->trigger();
    });
}

// What the next start shows.

QStringList frameShown(FormFixture &f)
{
    QString holder = QStringLiteral("its own picture");
    // Finds which holder's picture Image1 now displays by comparing it with each one. With no
    // match the initial text stays, which no row expects; with several equal pictures the last
    // would win.
    for (const char *name : frameHolders) {
        if (f.image("Image1")->picture() == f.image(name)->picture())
            holder = QLatin1String(name);
    }
    // The checked items are joined into one string, so two checks at once, or none, differ from
    // the single name a row expects.
    return {holder, checkedFrameItems(f.form->menuHolder()).join(QLatin1Char(','))};
}

QStringList placeShown(FormFixture &f)
{
    return {placeOf(f.form->pos())};
}

QStringList textColourShown(FormFixture &f)
{
    return {colourName(f.label("Label2"), QPalette::WindowText)};
}

QStringList panelColourShown(FormFixture &f)
{
    return {colourName(f.label("Label1"), QPalette::Window)};
}

QStringList pinShown(FormFixture &f)
{
    // The whole list of calls is compared, so a start must set the stacking exactly once. No call
    // and more than one call both read as "untouched".
    const QList<bool> &calls = f.tp.stacking.onTopCalls;
    const QString stacking = calls == QList<bool>{true}    ? QStringLiteral("on top")
                             : calls == QList<bool>{false} ? QStringLiteral("normal")
                                                           : QStringLiteral("untouched");
    // The lamp has no state of its own to ask: it counts as lit when Image5 carries the same
    // picture as Image6.
    const bool lit = f.image("Image5")->picture() == f.image("Image6")->picture();
    return {stacking, lit ? QStringLiteral("lamp lit") : QStringLiteral("lamp out")};
}

QStringList lookShown(FormFixture &f)
{
    // Visibility and size must agree. Framed means Image2 visible in a 186 x 52 form; compact
    // means Image2 hidden and the form just as large as Label2. Any mix gives "neither look".
    // isVisible() is true only if the form itself is shown.
    const bool lampShown = f.image("Image2")->isVisible();
    if (lampShown && f.form->size() == QSize(186, 52))
        return {QStringLiteral("framed")};
    if (!lampShown && f.form->size() == f.label("Label2")->size())
        return {QStringLiteral("compact")};
    return {QStringLiteral("neither look")};
}

// The viewer as the next start's ヘルプ opens it, closed again after the look.
Look viewerShown(std::function<QString(FrmEditer &)> what)
{
    return [what](FormFixture &f) {
        f.item("MnuHelp")->trigger();
        FrmEditer *viewer = f.form->helpViewer();
        if (!viewer)
            return QStringList{QStringLiteral("no viewer")};
        // Read into a string before the close, as the viewer may be destroyed by the deferred
        // deletion that follows.
        const QString seen = what(*viewer);
        viewer->close();
        deleteClosedWindows();
        return QStringList{seen};
    };
}

QPlainTextEdit *text1(FrmEditer &viewer)
{
    return viewer.findChild<QPlainTextEdit *>(QStringLiteral("Text1"));
}

// Runs `look` on the modal box the command opens, then presses its OK.
QStringList lookAtModalBox(QAction *item, const std::function<QStringList(QDialog &)> &look)
{
    // Remains the result if no modal QDialog is found, so a command that opens nothing fails the
    // comparison instead of passing unnoticed.
    QStringList seen{QStringLiteral("no box")};
    // Timers of this call's own, so that none fires after it returned.
    QTimer looker;
    looker.setSingleShot(true);
    // A modal box holds trigger() until it is closed, so the look has to come from a timer that
    // fires inside the box's own event loop. Capturing by reference works because the timer is a
    // local and dies with the variables it uses.
    QObject::connect(&looker, &QTimer::timeout, item, [&] {
        auto *box = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        if (!box)
            return;
        // The look comes before the click, since the labels may be gone once OK has closed the
        // box.
        seen = look(*box);
        QTest::mouseClick(box->findChild<QPushButton *>(QStringLiteral("Command1")), Qt::LeftButton);
    });
    looker.start(0);
    QTimer safety;
    safety.setSingleShot(true);
    // Fires only if the box is still running its loop after the limit. It replaces what was seen,
    // so that the row fails with a reason, and closes the box so that trigger() can return and the
    // test run go on.
    QObject::connect(&safety, &QTimer::timeout, item, [&] {
        seen = QStringList{QStringLiteral("OK did not close the box")};
        if (QWidget *box = QApplication::activeModalWidget())
            box->close();
    });
    // Both timers must be started before trigger(), which does not come back until the box is
    // closed.
    safety.start(safetyTimeoutMs);
    item->trigger();
    return seen;
}

QStringList aboutBoxShown(FormFixture &f)
{
    return lookAtModalBox(f.item("MnuVersion"), [](QDialog &box) {
        const auto label = [&box](const char *name) { return box.findChild<QLabel *>(QLatin1String(name)); };
        // The order is that of the expected lists. Title and version are checked by colour and
        // text, the two notices by colour alone.
        return QStringList{
            QStringLiteral("panel ") + colourName(label("Label1"), QPalette::Window),
            QStringLiteral("title ") + colourName(label("Label5"), QPalette::WindowText) + QLatin1Char(' ')
                + label("Label5")->text(),
            QStringLiteral("version ") + colourName(label("Label2"), QPalette::WindowText) + QLatin1Char(' ')
                + label("Label2")->text(),
            QStringLiteral("notice ") + colourName(label("Label3"), QPalette::WindowText),
            QStringLiteral("notice ") + colourName(label("Label4"), QPalette::WindowText),
        };
    });
}

QStringList helpViewerShown(FormFixture &f)
{
    // Unlike viewerShown(), this leaves the viewer open; everyWindowTheMenuOpens() closes it after
    // the comparison.
    f.item("MnuHelp")->trigger();
    FrmEditer *viewer = f.form->helpViewer();
    if (!viewer || !viewer->isVisible())
        return {QStringLiteral("no viewer")};
    QPlainTextEdit *text = text1(*viewer);
    return {viewer->windowTitle(), QStringLiteral("background ") + colourName(text, QPalette::Base),
            QStringLiteral("text ") + colourName(text, QPalette::Text), text->toPlainText()};
}

QStringList messageBoxesShown(FormFixture &f)
{
    // Three entries a box, in the order caption, style, text. A second box would make six entries
    // and fail a row that expects one box.
    QStringList seen;
    for (const ScriptedMessageBox::Shown &box : f.tp.messageBox.shown)
        seen << box.caption << QString::number(box.style) << box.text;
    return seen;
}

QStringList colourDialogsShown(FormFixture &f, const char *item)
{
    // Chosen once, the component opens on that colour the next time.
    f.tp.colorDialog.answer = QColor(Qt::red);
    f.item(item)->trigger();
    // The second opening gets no answer; it is there only to record the colour it opens on, which
    // must be the red chosen before.
    f.tp.colorDialog.answer.reset();
    f.item(item)->trigger();
    QStringList seen{QString::number(f.tp.colorDialog.openedOn.size()) + QStringLiteral(" dialogs")};
    // The count guards the index: with fewer than two openings only the count is reported, and the
    // comparison shows it.
    if (f.tp.colorDialog.openedOn.size() == 2)
        seen << QStringLiteral("the second on ") + f.tp.colorDialog.openedOn[1].name();
    return seen;
}

} // namespace

void tst_UserPaths::initTestCase()
{
    // Done once, before a fixture creates its first widget.
    JapaneseUi::installFontSubstitutes();
}

// Gives each row its own folder and help file and an unstarted fixture. The form is not started
// here because the tests must first seed the store or remove the help file.
void tst_UserPaths::init()
{
    m_folder = std::make_unique<QTemporaryDir>();
    QVERIFY(m_folder->isValid());
    QFile help(m_folder->filePath(QStringLiteral("HELP.Dat")));
    QVERIFY(help.open(QIODevice::WriteOnly));
    // Written with a Windows line end; the text widget keeps line ends as \n, so the viewer rows
    // expect "help text\n".
    help.write("help text\r\n");
    help.close();
    f = new FormFixture;
    f->tp.location.folder = QDir::toNativeSeparators(m_folder->path());
}

void tst_UserPaths::cleanup()
{
    // The fixture goes first, then windows whose deletion is still pending, and the folder they
    // were pointed at last.
    delete f;
    f = nullptr;
    deleteClosedWindows();
    m_folder.reset();
}

void tst_UserPaths::everySettingSurvivesARestart_data()
{
    // The column names must match the QFETCH names, and each row streams its values in this order:
    // stored before the start, user's act, key, value expected under it, look at the next start,
    // what that look returns.
    QTest::addColumn<Seeds>("seeded");
    QTest::addColumn<UserPath>("path");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("written");
    QTest::addColumn<Look>("look");
    QTest::addColumn<QStringList>("shows");

    // The viewer opens 400 x 300 at (100, 50) from these.
    const Seeds viewerStored{{QStringLiteral("FormEditer_Width"), QStringLiteral("6000")},
                             {QStringLiteral("FormEditer_Height"), QStringLiteral("4500")},
                             {QStringLiteral("Editer_Top"), QStringLiteral("750")},
                             {QStringLiteral("Editer_Left"), QStringLiteral("1500")}};
    // The outer size, window frame included, because that is what the stored width and height
    // stand for; the place is likewise the frame's corner.
    const auto viewerOuter = viewerShown([](FrmEditer &v) {
        const QSize outer = v.frameGeometry().size();
        return QStringLiteral("%1x%2").arg(outer.width()).arg(outer.height());
    });
    const auto viewerPlace = viewerShown([](FrmEditer &v) { return placeOf(v.frameGeometry().topLeft()); });
    const auto viewerBack = viewerShown([](FrmEditer &v) { return colourName(text1(v), QPalette::Base); });
    const auto viewerFore = viewerShown([](FrmEditer &v) { return colourName(text1(v), QPalette::Text); });
    const QColor red(Qt::red), blue(Qt::blue);

    // Frame colours: the number written is the colour's own, and the next start shows it.
    QTest::newRow("frame Silver, after Black") << Seeds{} << both(menu("MnuBlack"), menu("MnuSilver"))
                                               << "TEVO_FrameNumber" << "6" << Look(frameShown)
                                               << QStringList{"Image13", "MnuSilver"};
    // For number n the picture comes from Image(7 + n): 1 is Image8, 5 is Image12, and Silver's 6
    // is Image13.
    QTest::newRow("frame Black") << Seeds{} << menu("MnuBlack") << "TEVO_FrameNumber" << "1" << Look(frameShown)
                                 << QStringList{"Image8", "MnuBlack"};
    QTest::newRow("frame Red") << Seeds{} << menu("MnuRed") << "TEVO_FrameNumber" << "2" << Look(frameShown)
                               << QStringList{"Image9", "MnuRed"};
    QTest::newRow("frame Green") << Seeds{} << menu("MnuGreen") << "TEVO_FrameNumber" << "3" << Look(frameShown)
                                 << QStringList{"Image10", "MnuGreen"};
    QTest::newRow("frame Blue") << Seeds{} << menu("MnuBlue") << "TEVO_FrameNumber" << "4" << Look(frameShown)
                                << QStringList{"Image11", "MnuBlue"};
    QTest::newRow("frame Yellow") << Seeds{} << menu("MnuYellow") << "TEVO_FrameNumber" << "5" << Look(frameShown)
                                  << QStringList{"Image12", "MnuYellow"};

    // Colours are stored as one decimal number with red in the lowest byte: pure red is 255, while
    // pure blue is 255 * 65536 = 16711680.
    QTest::newRow("text colour from 文字の色") << Seeds{} << menuWithDialogAnswer("MnuFontColor", red)
                                           << "TEVO_ForeColor" << "255" << Look(textColourShown)
                                           << QStringList{"#ff0000"};
    QTest::newRow("panel colour from 背景の色") << Seeds{} << menuWithDialogAnswer("MnuBackColor", blue)
                                            << "TEVO_BackColor" << "16711680" << Look(panelColourShown)
                                            << QStringList{"#0000ff"};

    // Places are stored in twips, 15 to a pixel: 30 px give 450 and 20 px give 300. A row checks a
    // single key, so the same drag serves two rows.
    QTest::newRow("place dragged, left") << Seeds{} << dragPanelBy({30, 20}) << "TEVO_Left" << "450"
                                         << Look(placeShown) << QStringList{"30,20"};
    QTest::newRow("place dragged, top") << Seeds{} << dragPanelBy({30, 20}) << "TEVO_Top" << "300"
                                        << Look(placeShown) << QStringList{"30,20"};

    // The stored number runs opposite to the lamp: 1 is off and normal stacking, 0 is lit and on
    // top.
    QTest::newRow("pin lamp clicked off") << Seeds{} << clickPin(1) << "TEVO_TorB" << "1" << Look(pinShown)
                                          << QStringList{"normal", "lamp out"};
    QTest::newRow("pin lamp clicked off and on") << Seeds{} << clickPin(2) << "TEVO_TorB" << "0" << Look(pinShown)
                                                 << QStringList{"on top", "lamp lit"};

    QTest::newRow("compact look by double-click") << Seeds{} << doubleClickText() << "TEVO_BigSmall" << "1"
                                                  << Look(lookShown) << QStringList{"compact"};
    QTest::newRow("compact look from 表示サイズ変更") << Seeds{} << menu("MnuSmall") << "TEVO_BigSmall" << "1"
                                                  << Look(lookShown) << QStringList{"compact"};
    // The same command toggles, so choosing it twice must write 0 again, not leave the 1 of the
    // first time.
    QTest::newRow("framed look again from 表示サイズ変更") << Seeds{} << both(menu("MnuSmall"), menu("MnuSmall"))
                                                      << "TEVO_BigSmall" << "0" << Look(lookShown)
                                                      << QStringList{"framed"};

    // The viewer keeps its colours under keys without the TEVO_ prefix, apart from the main
    // window's, and its menu items begin with Mni, not Mnu.
    QTest::newRow("viewer text colour from its 文字の色")
        << viewerStored << viewerMenuWithDialogAnswer("MniFontColor", red) << "ForeColor" << "255" << viewerFore << QStringList{"#ff0000"};
    QTest::newRow("viewer background from its 背景の色")
        << viewerStored << viewerMenuWithDialogAnswer("MniBackColor", blue) << "BackColor" << "16711680" << viewerBack << QStringList{"#0000ff"};
    // From 6000 to 7500 twips is 1500 more, which is 100 px: 400 becomes 500 and the height stays.
    QTest::newRow("viewer widened by WIDE") << viewerStored << viewerButton("Command4") << "FormEditer_Width"
                                            << "7500" << viewerOuter << QStringList{"500x300"};
    // 800 twips are 53.3 px: the window takes 353, which is 5295 twips.
    QTest::newRow("viewer heightened by DOWN") << viewerStored << viewerButton("Command2") << "FormEditer_Height"
                                               << "5295" << viewerOuter << QStringList{"400x353"};
    // As the window manager moves it at the user's hand.
    const UserPath viewerMoved = inViewer([](FormFixture &, FrmEditer &v) { v.move(200, 120); });
    // 200 px * 15 = 3000 twips for the left edge; the next row checks 120 * 15 = 1800 for the top.
    QTest::newRow("viewer moved, left") << viewerStored << viewerMoved << "Editer_Left" << "3000" << viewerPlace
                                        << QStringList{"200,120"};
    QTest::newRow("viewer moved, top") << viewerStored << viewerMoved << "Editer_Top" << "1800" << viewerPlace
                                       << QStringList{"200,120"};
}

void tst_UserPaths::everySettingSurvivesARestart()
{
    QFETCH(Seeds, seeded);
    QFETCH(UserPath, path);
    QFETCH(QString, key);
    QFETCH(QString, written);
    QFETCH(Look, look);
    QFETCH(QStringList, shows);

    // Seeded before the start, so that the form finds these values as if an earlier run had stored
    // them.
    for (auto it = seeded.cbegin(); it != seeded.cend(); ++it)
        f->tp.store.values.insert(it.key(), it.value());
    FormZorvik &form = f->start();
    path(*f);
    // Stops here if the path failed inside its closure; otherwise the comparisons below would
    // judge an action that never took place.
    if (QTest::currentTestFailed())
        return;
    // The shutdown closes the viewer first, which saves its own settings.
    form.close();
    deleteClosedWindows();
    QCOMPARE(f->stored(qPrintable(key)), written);

    // A second, independent program: it shares no objects with the first and gets only the stored
    // values and the folder. All values are carried over, not just the key under test, and both
    // must be set before start().
    FormFixture next;
    next.tp.store.values = f->tp.store.values;
    next.tp.location.folder = f->tp.location.folder;
    next.start();
    QCOMPARE(look(next), shows);
}

void tst_UserPaths::everyWindowTheMenuOpens_data()
{
    QTest::addColumn<Seeds>("seeded");
    QTest::addColumn<bool>("helpFile");
    QTest::addColumn<Look>("look");
    QTest::addColumn<QStringList>("shows");

    // 16711680 is blue (#0000ff) and 65280 = 255 * 256 is green (#00ff00), both different from the
    // defaults in the first row.
    const Seeds changedColours{{QStringLiteral("TEVO_BackColor"), QStringLiteral("16711680")},
                               {QStringLiteral("TEVO_ForeColor"), QStringLiteral("65280")}};
    QTest::newRow("about box, default colours")
        << Seeds{} << true << Look(aboutBoxShown)
        << QStringList{"panel #000000", "title #c0c000 Virelta for Windows95", "version #ff0000 Version 1.1",
                       "notice #c0c000", "notice #c0c000"};
    // The panel follows the stored back colour, title and notices the text colour; the version
    // line stays #ff0000 in both rows.
    QTest::newRow("about box, the main window's colours changed")
        << changedColours << true << Look(aboutBoxShown)
        << QStringList{"panel #0000ff", "title #00ff00 Virelta for Windows95", "version #ff0000 Version 1.1",
                       "notice #00ff00", "notice #00ff00"};
    QTest::newRow("help viewer, first opening")
        << Seeds{} << true << Look(helpViewerShown)
        << QStringList{"Virelta for Windows95 ヘルプ", "background #008080", "text #ffffff", "help text\n"};
    // These are the viewer's own keys: 255 gives a red background and 0 black text.
    QTest::newRow("help viewer, its colours stored")
        << Seeds{{QStringLiteral("BackColor"), QStringLiteral("255")},
                 {QStringLiteral("ForeColor"), QStringLiteral("0")}}
        << true << Look(helpViewerShown)
        << QStringList{"Virelta for Windows95 ヘルプ", "background #ff0000", "text #000000", "help text\n"};
    QTest::newRow("help file missing") << Seeds{} << false
                                       << Look([](FormFixture &f) {
                                              f.item("MnuHelp")->trigger();
                                              return messageBoxesShown(f);
                                          })
                                       << QStringList{"エラー", "48", "ファイルが壊れているかファイルが見つかりません。"};
    QTest::newRow("text colour dialog") << Seeds{} << true
                                        << Look([](FormFixture &f) { return colourDialogsShown(f, "MnuFontColor"); })
                                        << QStringList{"2 dialogs", "the second on #ff0000"};
    QTest::newRow("panel colour dialog") << Seeds{} << true
                                         << Look([](FormFixture &f) { return colourDialogsShown(f, "MnuBackColor"); })
                                         << QStringList{"2 dialogs", "the second on #ff0000"};
}

void tst_UserPaths::everyWindowTheMenuOpens()
{
    QFETCH(Seeds, seeded);
    QFETCH(bool, helpFile);
    QFETCH(Look, look);
    QFETCH(QStringList, shows);

    for (auto it = seeded.cbegin(); it != seeded.cend(); ++it)
        f->tp.store.values.insert(it.key(), it.value());
    // init() has written the file for each row, so this row takes it away again before the form
    // starts.
    if (!helpFile)
        QVERIFY(QFile::remove(m_folder->filePath(QStringLiteral("HELP.Dat"))));
    f->start();
    QCOMPARE(look(*f), shows);
    // After the error message no viewer may be left on screen; one that was created but stays
    // hidden is accepted.
    if (!helpFile)
        QVERIFY(!f->form->helpViewer() || !f->form->helpViewer()->isVisible());
    // Closes the viewer that helpViewerShown() left open while the form it belongs to still
    // exists.
    if (FrmEditer *viewer = f->form->helpViewer())
        viewer->close();
}

// Supplies main() with a QApplication, which the widgets need. The moc output is included below
// because the Q_OBJECT class is defined in this source file, not in a header.
QTEST_MAIN(tst_UserPaths)
#include "tst_userpaths.moc"
