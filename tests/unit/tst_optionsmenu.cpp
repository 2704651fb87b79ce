/*
 * Drives the real form through FormFixture and its doubles: tests click widgets or trigger menu
 * items, then read back pictures, colours, geometry and stored settings. A fresh fixture is made
 * before each test function or data row and deleted after it, so stored values pass on only where
 * a test copies them. Order matters inside a test: seeded settings and the tick are set before
 * start(), because the startup reads them, and stored results are read after the form is closed or
 * the end item has run. A second start is played by a second fixture given the first one's store
 * values.
 */
#include "app/JapaneseUi.h"
#include "tests/doubles/FormFixture.h"
#include "tests/doubles/FrameItems.h"

#include <QApplication>
#include <QMenu>

#include <algorithm>
#include <QtTest>

// The options menu and what it reaches: the menu tree, the colour choice, the display modes,
// the frame colours and the always-on-top pin.
class tst_OptionsMenu : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void menuTree();
    void menuOpensAtThePointer_data();
    void menuOpensAtThePointer();
    void quickSecondRightPressOpensTheMenuAgain_data();
    void quickSecondRightPressOpensTheMenuAgain();
    void optionsLampLightsWhileHeld();
    void lampClickNeedsTheReleaseOnIt_data();
    void lampClickNeedsTheReleaseOnIt();
    void endItemRunsTheShutdown();

    void colourChoice_data();
    void colourChoice();
    void colourComponentRemembersItsColour();

    void doubleClickSwitchesBothWays_data();
    void doubleClickSwitchesBothWays();
    void menuSwitchWaitsForTheRefreshAtLargeUptime();
    void storedDisplayModeFive();
    void compactWindowClipsAGrowingText();

    void frameChoice();
    void reclickOfTheCheckedFrame();
    void checkedCheckKeepsTheFirst();
    void startupFrameNumber_data();
    void startupFrameNumber();
    void outOfRangeFrameNumberWritesZero();
    void yellowThenSilverWritesSix();
    void frameItemOnlyReportsTheChoice();

    void pin_data();
    void pin();

    void qtColourDialogSpeaksJapanese();

private:
    // Made in init and deleted in cleanup. QtTest calls cleanup after a failed check as well, so a
    // test that returns early leaves no form behind for the next one.
    FormFixture *f = nullptr;
};

void tst_OptionsMenu::initTestCase()
{
    // Runs once, ahead of the first init, so the substitutes are in place before any form is built
    // and its text measured.
    JapaneseUi::installFontSubstitutes();
}

void tst_OptionsMenu::init()
{
    // Only the fixture is made here; the form comes with start(), which leaves each test room to
    // seed settings or move the tick first.
    f = new FormFixture;
}

void tst_OptionsMenu::cleanup()
{
    delete f;
    f = nullptr;
}

namespace {

// One menu line as flatten records it. Depth counts submenus: 0 for a line of the root menu, 1 for
// a line of a menu opened from there.
struct Entry
{
    QString name;
    QString caption; // "-" for a separator
    int depth;
};

// Walks the menu depth first and appends a submenu's own line before its contents, so the order of
// the list together with the depths fixes the tree. It adds to out without clearing it, which the
// recursion depends on.
void flatten(const QMenu *menu, int depth, QList<Entry> &out)
{
    for (QAction *action : menu->actions()) {
        out.append({action->objectName(), action->isSeparator() ? QStringLiteral("-") : action->text(), depth});
        if (action->menu())
            flatten(action->menu(), depth + 1, out);
    }
}

} // namespace

// Compares the whole tree as a flat list, so a moved, missing or extra line fails as surely as a
// wrong caption. Silver, for example, has depth 2: below the frame colour line at 1, which is
// below the colour line at 0.
void tst_OptionsMenu::menuTree()
{
    FormZorvik &form = f->start();
    QMenu *root = form.menuHolder()->MnuOption();
    QCOMPARE(root->objectName(), QStringLiteral("MnuOption"));
    QCOMPARE(root->title(), QStringLiteral("オプション"));

    QList<Entry> entries;
    flatten(root, 0, entries);
    const QList<Entry> expected{
        {"MnuColor", "カラー", 0},
        {"MnuFontColor", "文字の色", 1},
        {"MnuBackColor", "背景の色", 1},
        {"MnuFreamColor", "フレームの色", 1},
        {"MnuSilver", "Silver", 2}, {"MnuBlack", "Black", 2}, {"MnuRed", "Red", 2},
        {"MnuGreen", "Green", 2}, {"MnuBlue", "Blue", 2}, {"MnuYellow", "Yellow", 2},
        {"Bar1", "-", 0},
        {"MnuSmall", "表示サイズ変更", 0},
        {"Bar6", "-", 0},
        {"MnuHelp", "ヘルプ", 0},
        {"Bar3", "-", 0},
        {"MnuVersion", "バージョン", 0},
        {"Bar4", "-", 0},
        {"MnuEnd", "終了", 0},
    };
    // The sizes come first because a failed QCOMPARE leaves the function: the loop can then index
    // both lists without running past the shorter one.
    QCOMPARE(entries.size(), expected.size());
    for (int i = 0; i < expected.size(); ++i) {
        QCOMPARE(entries[i].name, expected[i].name);
        QCOMPARE(entries[i].caption, expected[i].caption);
        QCOMPARE(entries[i].depth, expected[i].depth);
    }
    // findChildren searches all levels below the root, so actions owned by nested menus are looked
    // at too. An ampersand in an action's text would make Qt underline a mnemonic, which these
    // captions must not have.
    for (QAction *action : root->findChildren<QAction *>()) {
        QVERIFY2(action->shortcut().isEmpty(), qPrintable(action->objectName()));
        QVERIFY2(!action->text().contains(QLatin1Char('&')), qPrintable(action->objectName()));
    }
}

void tst_OptionsMenu::menuOpensAtThePointer_data()
{
    QTest::addColumn<QString>("control");
    // The button is carried as an int and cast back to Qt::MouseButton in the test. The text and
    // the panel answer the right button, the lamp the left one.
    QTest::addColumn<int>("button");

    QTest::newRow("right press on the text") << "Label2" << int(Qt::RightButton);
    QTest::newRow("right press on the panel") << "Label1" << int(Qt::RightButton);
    QTest::newRow("left click on the lamp") << "Image2" << int(Qt::LeftButton);
}

void tst_OptionsMenu::menuOpensAtThePointer()
{
    QFETCH(QString, control);
    QFETCH(int, button);

    FormZorvik &form = f->start();
    QWidget *target = form.findChild<QWidget *>(control);
    QVERIFY(target);
    // The cursor is put at (40, 20) of the form, while the click below is sent to (3, 3) of the
    // target. The two places differ, so a menu placed by the event's position instead of the
    // cursor's would fail the position check.
    QCursor::setPos(form.mapToGlobal(QPoint(40, 20)));
    QTest::mouseClick(target, Qt::MouseButton(button), {}, QPoint(3, 3));

    QMenu *menu = form.menuHolder()->MnuOption();
    // Waits in the event loop, as the menu need not be up yet when mouseClick returns.
    QTRY_VERIFY(menu->isVisible());
    QCOMPARE(menu->pos(), QCursor::pos());
    QVERIFY(f->tp.messageBox.shown.isEmpty());
    menu->hide();
}

void tst_OptionsMenu::quickSecondRightPressOpensTheMenuAgain_data()
{
    QTest::addColumn<QString>("control");
    QTest::newRow("text") << "Label2";
    QTest::newRow("panel") << "Label1";
}

void tst_OptionsMenu::quickSecondRightPressOpensTheMenuAgain()
{
    QFETCH(QString, control);

    FormZorvik &form = f->start();
    QWidget *target = form.findChild<QWidget *>(control);
    QVERIFY(target);
    QMenu *menu = form.menuHolder()->MnuOption();
    QTest::mouseClick(target, Qt::RightButton, {}, QPoint(3, 3));
    QTRY_VERIFY(menu->isVisible());
    // Hidden again so that the visibility checked at the end can only come from the second press.
    menu->hide();

    // The menu closed by a key, the next right press comes within the double-click time, and
    // the toolkit reports it as a double-click.
    const QPoint at(3, 3);
    QMouseEvent second(QEvent::MouseButtonDblClick, at, target->mapToGlobal(at), Qt::RightButton, Qt::RightButton,
                       Qt::NoModifier);
    // Sent alone, with no ordinary press before it, so the menu can come up again only through the
    // handling of the double-click event.
    QApplication::sendEvent(target, &second);
    QTRY_VERIFY(menu->isVisible());
    menu->hide();
}

void tst_OptionsMenu::optionsLampLightsWhileHeld()
{
    f->start();
    PictureBox *lamp = f->image("Image2");
    // Makes sure the two pictures differ to begin with; otherwise the check after the press would
    // pass on a lamp that never changed.
    QVERIFY(lamp->picture() != f->image("Image3")->picture());
    // The right button shows the lighting without the menu: press gives the picture of Image3,
    // release that of Image4, and no menu opens over the lamp.
    QTest::mousePress(lamp, Qt::RightButton, {}, QPoint(3, 3));
    QCOMPARE(lamp->picture(), f->image("Image3")->picture());
    QTest::mouseRelease(lamp, Qt::RightButton, {}, QPoint(3, 3));
    QCOMPARE(lamp->picture(), f->image("Image4")->picture());
    // Only a left click opens the menu.
    QVERIFY(!f->form->menuHolder()->MnuOption()->isVisible());
}

// The points sit on both sides of the lamp's edges. With 15 x 32 pixels the last one inside is
// (14, 31), so y = 32, x = 15, x = -1 and y = -1 are each the first step outside.
void tst_OptionsMenu::lampClickNeedsTheReleaseOnIt_data()
{
    QTest::addColumn<QString>("lamp");
    QTest::addColumn<QPoint>("releasedAt"); // lamp-relative; a lamp is 15 x 32 px
    QTest::addColumn<bool>("clicks");

    QTest::newRow("options lamp, released on it") << "Image2" << QPoint(14, 31) << true;
    QTest::newRow("options lamp, released below it") << "Image2" << QPoint(3, 32) << false;
    QTest::newRow("options lamp, released left of it") << "Image2" << QPoint(-1, 3) << false;
    QTest::newRow("pin lamp, released on it") << "Image5" << QPoint(0, 0) << true;
    QTest::newRow("pin lamp, released right of it") << "Image5" << QPoint(15, 3) << false;
    QTest::newRow("pin lamp, released above it") << "Image5" << QPoint(3, -1) << false;
}

void tst_OptionsMenu::lampClickNeedsTheReleaseOnIt()
{
    QFETCH(QString, lamp);
    QFETCH(QPoint, releasedAt);
    QFETCH(bool, clicks);

    FormZorvik &form = f->start();
    PictureBox *target = f->image(qPrintable(lamp));
    // The release points in the table are worked out from this size; a lamp of another size would
    // make the rows test the wrong pixels.
    QCOMPARE(target->size(), QSize(15, 32));
    QTest::mousePress(target, Qt::LeftButton, {}, QPoint(3, 3));
    QTest::mouseRelease(target, Qt::LeftButton, {}, releasedAt);
    // Lets a menu that opens through the event loop appear before the check. The rows expecting no
    // click need this, since an immediate look would pass even if the menu came a moment later.
    QCoreApplication::processEvents();
    // Each lamp shows its click in its own way: the options lamp by the open menu, the pin lamp by
    // TorB going to 1. With nothing stored, TorB is not 1 before the click, so that value proves
    // the click.
    const bool clicked = lamp == QLatin1String("Image2") ? form.menuHolder()->MnuOption()->isVisible()
                                                         : form.TorB() == qint16(1);
    QCOMPARE(clicked, clicks);
    form.menuHolder()->MnuOption()->hide();
}

void tst_OptionsMenu::endItemRunsTheShutdown()
{
    f->start();
    // A QPointer becomes null when its object is destroyed, so the holder can still be asked about
    // after the shutdown, where a plain pointer would dangle.
    QPointer<FormZorvikSet> holder = f->form->menuHolder();
    f->item("MnuEnd")->trigger();
    // The process double keeps the exit code, so the ending can be checked while the test itself
    // goes on running.
    QCOMPARE(f->tp.process.endedWith, std::optional<int>(0));
    // Nothing was chosen here, so the frame is the silver of a fresh start, which is written as 6
    // rather than 0.
    QCOMPARE(f->stored("TEVO_FrameNumber"), QStringLiteral("6"));
    QVERIFY(holder.isNull()); // closed before the settings were written
}

// An empty optional stands for Cancel. Each row gives both colours, so a choice for the text that
// leaked into the background, or the other way round, would fail.
void tst_OptionsMenu::colourChoice_data()
{
    QTest::addColumn<QString>("itemName");
    QTest::addColumn<std::optional<QColor>>("answer");
    QTest::addColumn<int>("panel");
    QTest::addColumn<int>("text");

    const std::optional<QColor> red = QColor(255, 0, 0);
    // Colours are kept as numbers with red in the lowest byte, so QColor(255, 0, 0) becomes 255
    // and not 16711680.
    QTest::newRow("text colour, OK") << "MnuFontColor" << red << int(ColorRef::black) << 255;
    QTest::newRow("text colour, Cancel") << "MnuFontColor" << std::optional<QColor>() << int(ColorRef::black) << int(ColorRef::darkYellow);
    QTest::newRow("background, OK") << "MnuBackColor" << red << 255 << int(ColorRef::darkYellow);
    QTest::newRow("background, Cancel") << "MnuBackColor" << std::optional<QColor>() << int(ColorRef::black) << int(ColorRef::darkYellow);
}

void tst_OptionsMenu::colourChoice()
{
    QFETCH(QString, itemName);
    QFETCH(std::optional<QColor>, answer);
    QFETCH(int, panel);
    QFETCH(int, text);

    FormZorvik &form = f->start();
    // The answer has to be set before the trigger, as the checks right after it expect the dialog
    // to have been answered and its colour applied.
    f->tp.colorDialog.answer = answer;
    f->item(itemName.toLatin1().constData())->trigger();

    QCOMPARE(f->tp.colorDialog.openedOn.size(), 1);
    QCOMPARE(form.panelColour(), panel);
    QCOMPARE(form.textColour(), text);
    QVERIFY(f->tp.messageBox.shown.isEmpty());

    // The close writes both colours, even after Cancel: the rows expect the starting colours in
    // the store although no setting held them before.
    form.close();
    QCOMPARE(f->stored("TEVO_BackColor"), QString::number(panel));
    QCOMPARE(f->stored("TEVO_ForeColor"), QString::number(text));
}

// The text and background items share one remembered colour. The first opening is answered with
// red; the second, third and fourth must then all start on red, whichever item opened them.
void tst_OptionsMenu::colourComponentRemembersItsColour()
{
    f->start();
    f->tp.colorDialog.answer = QColor(255, 0, 0);
    f->item("MnuFontColor")->trigger();
    // From here on the dialog double answers Cancel, so the later openings cannot set the
    // remembered colour themselves.
    f->tp.colorDialog.answer.reset();
    f->item("MnuFontColor")->trigger();
    f->item("MnuBackColor")->trigger();
    // Cancel does not forget either.
    f->item("MnuBackColor")->trigger();

    const QList<QColor> openedOn = f->tp.colorDialog.openedOn;
    QCOMPARE(openedOn.size(), 4);
    QCOMPARE(openedOn[1], QColor(255, 0, 0));
    QCOMPARE(openedOn[2], QColor(255, 0, 0));
    QCOMPARE(openedOn[3], QColor(255, 0, 0));
}

// The tick is in milliseconds: 3600000 is one hour and 3600000000 is 1000 hours, which still fits
// a quint32. The longer text of the last row needs 10 points in the framed window instead of 12.
void tst_OptionsMenu::doubleClickSwitchesBothWays_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<quint32>("tick");
    QTest::addColumn<double>("framedPointsAfterReturn");

    QTest::newRow("plate") << "Image1" << 3600000u << 12.0;
    QTest::newRow("panel") << "Label1" << 3600000u << 12.0;
    QTest::newRow("text") << "Label2" << 3600000u << 12.0;
    QTest::newRow("text at 1000 hours") << "Label2" << 3600000000u << 10.0;
}

void tst_OptionsMenu::doubleClickSwitchesBothWays()
{
    QFETCH(QString, control);
    QFETCH(quint32, tick);
    QFETCH(double, framedPointsAfterReturn);

    // Set before start(), so the text has its final length when the form first lays itself out.
    f->tp.tick.now = tick;
    FormZorvik &form = f->start();
    QLabel *text = f->label("Label2");

    QTest::mouseDClick(form.findChild<QWidget *>(control), Qt::LeftButton, {}, QPoint(2, 2));
    // BigSmall is a variable outside the form, so it is read by its bare name: 1 is the compact
    // mode and 0 the framed one. The qint16 casts are there because QCOMPARE wants both sides of
    // one type.
    QCOMPARE(BigSmall, qint16(1));
    QVERIFY(!f->image("Image2")->isVisible());
    QCOMPARE(text->font().pointSizeF(), 10.0);
    QVERIFY(!text->font().bold());
    QVERIFY(text->frameShape() != QFrame::NoFrame);
    QCOMPARE(text->pos(), QPoint(0, 0));
    QCOMPARE(f->label("Label1")->pos(), QPoint(0, 0));
    // In compact mode the window takes exactly the size of the text, and both labels move to the
    // corner.
    QCOMPARE(form.size(), text->size());
    QVERIFY(form.width() < 186 && form.height() < 52);
    QCOMPARE(text->size(), text->sizeHint()); // hugs its text

    // In compact mode only the text is left to double-click.
    QTest::mouseDClick(text, Qt::LeftButton, {}, QPoint(2, 2));
    QCOMPARE(BigSmall, qint16(0));
    QVERIFY(f->image("Image2")->isVisible());
    QCOMPARE(form.size(), QSize(186, 52));
    QCOMPARE(text->geometry(), QRect(25, 18, 134, 22));
    QCOMPARE(f->label("Label1")->pos(), QPoint(25, 10));
    QVERIFY(text->font().bold());
    QCOMPARE(text->font().pointSizeF(), framedPointsAfterReturn);
    QCOMPARE(text->alignment(), Qt::AlignCenter);
}

// The menu and the double-click differ at 1000 hours. The double-click brings 10 points at once,
// as the table above has it, while the menu item first sets 12 and leaves the shrinking to the
// next refresh.
void tst_OptionsMenu::menuSwitchWaitsForTheRefreshAtLargeUptime()
{
    f->tp.tick.now = 3600000000u;
    f->seed("TEVO_BigSmall", 1);
    FormZorvik &form = f->start();
    QCOMPARE(form.size(), f->label("Label2")->size());

    f->item("MnuSmall")->trigger();
    QCOMPARE(BigSmall, qint16(0));
    QCOMPARE(form.size(), QSize(186, 52));
    QCOMPARE(f->label("Label2")->font().pointSizeF(), 12.0);
    // The refresh timer is found by its interval and then shortened to 5 ms, so the wait below
    // takes a moment instead of a full period. The 12-point check has to come first, before the
    // event loop lets the timer fire.
    f->timerWithInterval(UptimeClock::refreshIntervalMs)->setInterval(5);
    QTRY_COMPARE(f->label("Label2")->font().pointSizeF(), 10.0);
}

// A stored 5 is neither mode but shows as compact. It goes 5, still 5 after a double-click, 1
// after the menu item, and 0 after the next double-click; the window grows only at that last step.
void tst_OptionsMenu::storedDisplayModeFive()
{
    f->seed("TEVO_BigSmall", 5);
    FormZorvik &form = f->start();
    QLabel *text = f->label("Label2");
    QCOMPARE(BigSmall, qint16(5));
    QCOMPARE(form.size(), text->size());
    const QSize compact = form.size();

    QTest::mouseDClick(text, Qt::LeftButton, {}, QPoint(2, 2));
    QCOMPARE(BigSmall, qint16(5));
    QCOMPARE(form.size(), compact);

    f->item("MnuSmall")->trigger();
    QCOMPARE(BigSmall, qint16(1));
    QCOMPARE(form.size(), compact);
    QTest::mouseDClick(text, Qt::LeftButton, {}, QPoint(2, 2));
    QCOMPARE(BigSmall, qint16(0));
    QCOMPARE(form.size(), QSize(186, 52));

    form.close();
    QCOMPARE(f->stored("TEVO_BigSmall"), QStringLiteral("0"));

    // A second form that nobody switches shows that the odd value is written back as it was read,
    // not brought to 0 or 1.
    FormFixture untouched;
    untouched.seed("TEVO_BigSmall", 5);
    untouched.start().close();
    QCOMPARE(untouched.stored("TEVO_BigSmall"), QStringLiteral("5"));
}

void tst_OptionsMenu::compactWindowClipsAGrowingText()
{
    // One millisecond short of 100 hours: 99 x 3600000 + 3599999 = 359999999. The next tick value
    // used, 360000000, adds a digit to the hours and widens the text.
    f->tp.tick.now = 99u * 3600000u + 3599999u; // 99:59:59
    f->seed("TEVO_BigSmall", 1);
    FormZorvik &form = f->start();
    QLabel *text = f->label("Label2");
    const QSize window = form.size();
    const int before = text->width();

    f->tp.tick.now = 100u * 3600000u;
    f->timerWithInterval(UptimeClock::refreshIntervalMs)->setInterval(5);
    QTRY_COMPARE(text->text(), QStringLiteral("100時間00分00秒"));
    // The label must grow to its new size hint while the form keeps the size it had before, so the
    // text's end is cut off at the window's edge.
    QVERIFY(text->width() > before);
    QCOMPARE(text->size(), text->sizeHint());
    QCOMPARE(form.size(), window);
}

void tst_OptionsMenu::frameChoice()
{
    FormZorvik &form = f->start();
    f->item("MnuRed")->trigger();
    QCOMPARE(f->image("Image1")->picture(), f->image("Image9")->picture());
    QCOMPARE(checkedFrameItems(form.menuHolder()), QStringList{"MnuRed"});
    form.close();
    QCOMPARE(f->stored("TEVO_FrameNumber"), QStringLiteral("2"));

    FormFixture next;
    // Copying the store's values plays a restart: the new form knows only what the first one wrote
    // when it closed.
    next.tp.store.values = f->tp.store.values;
    next.start();
    QCOMPARE(next.image("Image1")->picture(), next.image("Image9")->picture());
    QVERIFY(next.item("MnuRed")->isChecked());
}

// Triggering a checkable action flips its mark, so a click on the colour already shown would clear
// it unless it is set again. Both the mark and the picture must survive.
void tst_OptionsMenu::reclickOfTheCheckedFrame()
{
    f->start();
    const Picture shown = f->image("Image1")->picture();
    f->item("MnuSilver")->trigger();
    QVERIFY(f->item("MnuSilver")->isChecked());
    QCOMPARE(f->image("Image1")->picture(), shown);
}

void tst_OptionsMenu::checkedCheckKeepsTheFirst()
{
    FormZorvik &form = f->start();
    // setChecked changes the marks without triggering the items, so the picture stays the startup
    // one while three marks stand at once.
    f->item("MnuSilver")->setChecked(false);
    f->item("MnuBlue")->setChecked(true);
    f->item("MnuRed")->setChecked(true);
    f->item("MnuYellow")->setChecked(true);
    const Picture shown = f->image("Image1")->picture();

    // Red stays although blue was marked before it: the first in menu order counts, not the first
    // one set. The picture is not touched by this call.
    form.CheckedCheck();
    QCOMPARE(checkedFrameItems(form.menuHolder()), QStringList{"MnuRed"});
    QCOMPARE(f->image("Image1")->picture(), shown);
    // The mark left is the colour from here on: the close stores it, and the next start
    // shows what the menu showed.
    form.close();
    QCOMPARE(f->stored("TEVO_FrameNumber"), QStringLiteral("2"));
}

// Numbers 1 to 5 follow the menu's order from black to yellow. Silver has two, 0 and 6, and both
// must give the same picture and the same mark.
void tst_OptionsMenu::startupFrameNumber_data()
{
    QTest::addColumn<int>("stored");
    QTest::addColumn<QString>("holder");
    QTest::addColumn<QString>("checked");

    QTest::newRow("0 is silver") << 0 << "Image13" << "MnuSilver";
    QTest::newRow("1 black") << 1 << "Image8" << "MnuBlack";
    QTest::newRow("2 red") << 2 << "Image9" << "MnuRed";
    QTest::newRow("3 green") << 3 << "Image10" << "MnuGreen";
    QTest::newRow("4 blue") << 4 << "Image11" << "MnuBlue";
    QTest::newRow("5 yellow") << 5 << "Image12" << "MnuYellow";
    QTest::newRow("6 is silver too") << 6 << "Image13" << "MnuSilver";
}

void tst_OptionsMenu::startupFrameNumber()
{
    QFETCH(int, stored);
    QFETCH(QString, holder);
    QFETCH(QString, checked);

    f->seed("TEVO_FrameNumber", stored);
    FormZorvik &form = f->start();
    QCOMPARE(f->image("Image1")->picture(), f->image(holder.toLatin1().constData())->picture());
    QCOMPARE(checkedFrameItems(form.menuHolder()), QStringList{checked});
}

// A number past the table leaves the frame with a picture of its own and no item marked. The close
// then writes 0, so the following start is plain silver.
void tst_OptionsMenu::outOfRangeFrameNumberWritesZero()
{
    f->seed("TEVO_FrameNumber", 9);
    FormZorvik &form = f->start();
    const Picture own = f->image("Image1")->picture();
    QVERIFY(own);
    for (const char *name : frameHolders)
        QVERIFY2(own != f->image(name)->picture(), name);
    QCOMPARE(checkedFrameItems(form.menuHolder()), QStringList());
    form.close();
    QCOMPARE(f->stored("TEVO_FrameNumber"), QStringLiteral("0"));

    FormFixture next;
    next.tp.store.values = f->tp.store.values;
    next.start();
    QVERIFY(next.item("MnuSilver")->isChecked());
}

void tst_OptionsMenu::yellowThenSilverWritesSix()
{
    FormZorvik &form = f->start();
    // Yellow first, so that silver is a real change and the 6 comes from choosing it, not from an
    // untouched startup.
    f->item("MnuYellow")->trigger();
    f->item("MnuSilver")->trigger();
    form.close();
    QCOMPARE(f->stored("TEVO_FrameNumber"), QStringLiteral("6"));
}

void tst_OptionsMenu::frameItemOnlyReportsTheChoice()
{
    // The holder alone: its marks are what it was told to show, whatever is clicked.
    FormZorvikSet holder;
    QList<FrameColour> chosen;
    connect(&holder, &FormZorvikSet::frameColourChosen, this, [&](FrameColour colour) { chosen << colour; });
    const auto item = [&](const char *name) { return holder.findChild<QAction *>(QLatin1String(name)); };

    holder.showFrameColour(FrameColour::Blue);
    // A trigger flips the item's mark by itself, so the holder has to put the marks back to blue.
    // Choosing blue, which is already marked, must still be reported.
    item("MnuRed")->trigger();
    item("MnuBlue")->trigger();
    // The parentheses around the list keep its comma from splitting the macro's arguments.
    QCOMPARE(chosen, (QList<FrameColour>{FrameColour::Red, FrameColour::Blue}));
    QCOMPARE(checkedFrameItems(&holder), QStringList{QStringLiteral("MnuBlue")});

    holder.showFrameColour(std::nullopt);
    QCOMPARE(checkedFrameItems(&holder), QStringList());
    QCOMPARE(holder.firstCheckedFrameColour(), std::nullopt);
}

namespace {

// Which picture the pin lamp shows: a holder's, or the lamp's own unlit one.
QString lampLook(const FormFixture &f)
{
    const Picture shown = f.image("Image5")->picture();
    for (const char *holder : {"Image6", "Image7"}) {
        if (shown == f.image(holder)->picture())
            return QLatin1String(holder);
    }
    return QStringLiteral("own");
}

} // namespace

// TorB 0 is on top and 1 is normal, and each click flips it: three clicks from nothing stored give
// 1, 0, 1 and the calls false, true, false. Unlit has two pictures: the lamp's own after a start
// as normal, that of Image7 after a click puts it out.
void tst_OptionsMenu::pin_data()
{
    QTest::addColumn<QString>("storedTorB"); // empty: nothing stored
    QTest::addColumn<QList<bool>>("onTopAtStart"); // the stacking calls of the startup
    QTest::addColumn<QString>("lampAtStart");
    QTest::addColumn<int>("clicks");
    QTest::addColumn<QList<bool>>("onTopByClicks");
    QTest::addColumn<int>("TorB"); // after the clicks
    QTest::addColumn<QString>("lampAfter");

    QTest::newRow("nothing stored: on top and lit; a click puts it out")
        << QString() << QList<bool>{true} << "Image6" << 1 << QList<bool>{false} << 1 << "Image7";
    QTest::newRow("nothing stored, two clicks: on top again")
        << QString() << QList<bool>{true} << "Image6" << 2 << QList<bool>{false, true} << 0 << "Image6";
    QTest::newRow("nothing stored, three clicks: normal")
        << QString() << QList<bool>{true} << "Image6" << 3 << QList<bool>{false, true, false} << 1 << "Image7";
    QTest::newRow("stored normal: its own unlit picture; a click pins it")
        << "1" << QList<bool>{false} << "own" << 1 << QList<bool>{true} << 0 << "Image6";
    QTest::newRow("stored 3: left alone, and deaf to clicks")
        << "3" << QList<bool>{} << "own" << 1 << QList<bool>{} << 3 << "own";
}

void tst_OptionsMenu::pin()
{
    QFETCH(QString, storedTorB);
    QFETCH(QList<bool>, onTopAtStart);
    QFETCH(QString, lampAtStart);
    QFETCH(int, clicks);
    QFETCH(QList<bool>, onTopByClicks);
    QFETCH(int, TorB);
    QFETCH(QString, lampAfter);

    if (!storedTorB.isEmpty())
        f->seed("TEVO_TorB", storedTorB);
    FormZorvik &form = f->start();
    QCOMPARE(f->tp.stacking.onTopCalls, onTopAtStart);
    QCOMPARE(lampLook(*f), lampAtStart);
    const Picture startPicture = f->image("Image5")->picture();
    const QPoint place = form.pos();

    // Drops the calls made by the startup, so the next comparison counts only those the clicks
    // caused.
    f->tp.stacking.onTopCalls.clear();
    for (int click = 0; click < clicks; ++click)
        QTest::mouseClick(f->image("Image5"), Qt::LeftButton, {}, QPoint(3, 3));
    QCOMPARE(f->tp.stacking.onTopCalls, onTopByClicks);
    QCOMPARE(form.TorB(), qint16(TorB));
    QCOMPARE(lampLook(*f), lampAfter);
    // lampLook cannot tell two pictures that are both "own" apart, so an unchanged look is checked
    // against the very picture of the start.
    if (lampAfter == lampAtStart)
        QCOMPARE(f->image("Image5")->picture(), startPicture);
    // Only the stacking changes: the window stays where it was.
    QCOMPARE(form.pos(), place);

    // The close writes TorB as it stands, so the stored 3 of the last row must come out as 3
    // again.
    form.close();
    QCOMPARE(f->stored("TEVO_TorB"), QString::number(TorB));
}

void tst_OptionsMenu::qtColourDialogSpeaksJapanese()
{
    // The colour dialog is Qt's own: its texts come from Qt's translation, which the Windows
    // build carries inside and the Linux one finds installed.
    JapaneseUi::installTranslations(*qApp);
    // QCoreApplication::translate returns the source text when no translation holds it, so a
    // differing text shows that one was found.
    const QString source = QStringLiteral("&Basic colors");
    const QString shown = QCoreApplication::translate("QColorDialog", "&Basic colors");
    QVERIFY2(shown != source, "Qt's dialogs are not translated");
    QVERIFY2(std::any_of(shown.cbegin(), shown.cend(), [](QChar c) { return c.unicode() >= 0x3000; }),
             qPrintable(shown));
}

// Gives the tests a QApplication, which widgets need.
QTEST_MAIN(tst_OptionsMenu)
#include "tst_optionsmenu.moc"
