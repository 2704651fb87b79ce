/*
 * Drives the uptime form and the help text view with key presses, mouse clicks and accessibility
 * actions, then checks states, focus, menus and geometry. For the form tests a new FormFixture is
 * built before each row; a test first seeds stored settings or sets the fake tick, then calls
 * start(), and only afterwards asks for lamps, labels or menu items. The help text tests use a
 * local TextFixture instead and leave the form unstarted. Results that arrive through the event
 * loop are polled with QTRY macros, while the absence of a result is checked after events have
 * been processed.
 */
#include "app/JapaneseUi.h"
#include "help/FrmEditer.h"
#include "help/HelpTextAccessible.h"
#include "help/HelpTextView.h"
#include "tests/doubles/FormFixture.h"
#include "tests/doubles/ImageDifference.h"

#include <QAccessible>
#include <QContextMenuEvent>
#include <QMenu>
#include <QScrollBar>
#include <QTextBlock>
#include <QtTest>

// The uptime window as a keyboard and a screen reader reach it: the window's name and the time,
// the lamps as buttons with their state, the keys, where the focus goes;
// and the help text's lines where they are drawn.
class tst_KeyboardAccess : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    // QtTest calls init and cleanup around each test function, and around each row where there is
    // a table; initTestCase runs once before them.
    void init();
    void cleanup();

    void windowIsNamedAndDescribesTheTime();
    void lampsAreButtons();
    void pinStateFollowsEveryWayOfPressingIt_data();
    void pinStateFollowsEveryWayOfPressingIt();
    void keysOpenTheMenuAtTheWindow_data();
    void keysOpenTheMenuAtTheWindow();
    void tabGoesBetweenTheLampsOnlyInTheFramedLook();
    void compactLookHidesTheLampsFromScreenReaders_data();
    void compactLookHidesTheLampsFromScreenReaders();
    void onlyAKeyboardFocusIsDrawn();
    void helpTextLinesAreWhereTheyAreDrawn();
    void helpTextLineBoundaries();
    void focusComesBackWhenWhatTheMenuOpenedCloses_data();
    void focusComesBackWhenWhatTheMenuOpenedCloses();

private:
    // Goes through the form, so it may be called only once start() has created it.
    QMenu *optionsMenu() const { return f->form->menuHolder()->MnuOption(); }

    // Owned by this class from init to cleanup; the pointer is null in between.
    FormFixture *f = nullptr;
};

namespace {

// The interface belongs to Qt's accessibility cache and must not be deleted by the caller.
// Q_ASSERT is gone in release builds, where a null result would reach the caller.
QAccessibleInterface *accessible(QObject *object)
{
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(object);
    Q_ASSERT(iface);
    return iface;
}

} // namespace

void tst_KeyboardAccess::initTestCase()
{
    JapaneseUi::installFontSubstitutes();
}

void tst_KeyboardAccess::init()
{
    f = new FormFixture;
}

void tst_KeyboardAccess::cleanup()
{
    // A test that does not start the form, or fails before doing so, leaves no menu to hide. An
    // open popup is closed before its form is destroyed, so it cannot disturb the next row.
    if (f->form && f->form->menuHolder())
        optionsMenu()->hide();
    delete f;
    f = nullptr;
}

void tst_KeyboardAccess::windowIsNamedAndDescribesTheTime()
{
    // 3 h, 5 min and 7 s make 11107 s, or 11107000 ms. The fake tick is set before the start so
    // that the first reading already shows it.
    f->tp.tick.now = (3 * 3600 + 5 * 60 + 7) * 1000;
    FormZorvik &form = f->start();
    QAccessibleInterface *window = accessible(&form);
    QCOMPARE(window->role(), QAccessible::Window);
    QCOMPARE(window->text(QAccessible::Name), QStringLiteral("Virelta for Windows95"));
    // The spoken name is separate from the title: the title stays as it is while a screen reader
    // hears the other text.
    QCOMPARE(form.windowTitle(), QStringLiteral("Form1"));
    QCOMPARE(window->text(QAccessible::Description), QStringLiteral("03時間05分07秒"));

    // Read when asked, so it is the time shown now.
    f->tp.tick.now += 60 * 1000;
    // The refresh timer is sped up to 5 ms so the test need not wait for the normal interval. The
    // fake tick moves only by hand, hence the seconds remain 07.
    f->timerWithInterval(UptimeClock::refreshIntervalMs)->setInterval(5);
    QTRY_COMPARE(window->text(QAccessible::Description), QStringLiteral("03時間06分07秒"));
}

void tst_KeyboardAccess::lampsAreButtons()
{
    f->start();
    QAccessibleInterface *options = accessible(f->image("Image2"));
    QCOMPARE(options->role(), QAccessible::Button);
    QCOMPARE(options->text(QAccessible::Name), QStringLiteral("オプション"));
    QVERIFY(!options->state().checkable);
    QVERIFY(options->state().focusable);
    // The whole list is compared: the options lamp offers a press and nothing else, unlike the
    // pin, which must offer a toggle.
    QCOMPARE(options->actionInterface()->actionNames(), QStringList{QAccessibleActionInterface::pressAction()});

    options->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QTRY_VERIFY(optionsMenu()->isVisible());

    QAccessibleInterface *pin = accessible(f->image("Image5"));
    QCOMPARE(pin->role(), QAccessible::CheckBox);
    QVERIFY(pin->state().checkable);
    QVERIFY(pin->state().focusable);
    QVERIFY(pin->actionInterface()->actionNames().contains(QAccessibleActionInterface::toggleAction()));
}

void tst_KeyboardAccess::pinStateFollowsEveryWayOfPressingIt_data()
{
    QTest::addColumn<int>("storedTorB");
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("checkedBefore");
    QTest::addColumn<bool>("checkedAfter");

    // A stored 0 means on top and a lit pin, 1 means normal and an unlit one. Four ways of
    // pressing times two states give eight rows.
    for (const char *how : {"click", "space", "enter", "action"}) {
        QTest::addRow("on top, %s", how) << 0 << how << true << false;
        QTest::addRow("normal, %s", how) << 1 << how << false << true;
    }
    // A stored state the lamp does not know: it does not react, as to a click.
    QTest::addRow("unknown state, space") << 3 << "space" << false << false;
    QTest::addRow("unknown state, action") << 3 << "action" << false << false;
}

void tst_KeyboardAccess::pinStateFollowsEveryWayOfPressingIt()
{
    QFETCH(int, storedTorB);
    QFETCH(QString, how);
    QFETCH(bool, checkedBefore);
    QFETCH(bool, checkedAfter);

    // The setting has to be in the store before start(), which is when the form picks it up.
    f->seed("TEVO_TorB", storedTorB);
    FormZorvik &form = f->start();
    PictureBox *pin = f->image("Image5");
    QAccessibleInterface *iface = accessible(pin);
    // The state's fields are single bits, which QCOMPARE cannot bind to directly; the cast gives
    // it a plain bool.
    QCOMPARE(bool(iface->state().checked), checkedBefore);
    // The value and the picture are noted before the press, so that an unknown state can be shown
    // to leave both exactly as they were.
    const qint16 torBBefore = form.TorB();
    const Picture pictureBefore = pin->picture();

    if (how == QLatin1String("click"))
        QTest::mouseClick(pin, Qt::LeftButton, {}, QPoint(5, 10));
    else if (how == QLatin1String("space"))
        QTest::keyClick(pin, Qt::Key_Space);
    else if (how == QLatin1String("enter"))
        QTest::keyClick(pin, Qt::Key_Return);
    else
        iface->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());

    QCOMPARE(bool(iface->state().checked), checkedAfter);
    // True for the known states and false for a stored 3. In that case the checks below demand
    // that nothing moved, rather than being skipped.
    const bool changed = checkedBefore != checkedAfter;
    QCOMPARE(form.TorB() != torBBefore, changed);
    QCOMPARE(pin->picture() != pictureBefore, changed);
    // Image6 supplies the picture for a checked pin and Image7 the one for an unchecked pin.
    if (changed)
        QCOMPARE(pin->picture(), checkedAfter ? f->image("Image6")->picture() : f->image("Image7")->picture());
}

void tst_KeyboardAccess::keysOpenTheMenuAtTheWindow_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<bool>("onLamp");

    QTest::newRow("Shift+F10") << "shift+f10" << false;
    QTest::newRow("Menu key") << "menu" << false;
    QTest::newRow("Shift+F10 with a lamp focused") << "shift+f10" << true;
    QTest::newRow("Space on the options lamp") << "space" << true;
    QTest::newRow("Enter on the options lamp") << "enter" << true;
}

void tst_KeyboardAccess::keysOpenTheMenuAtTheWindow()
{
    QFETCH(QString, key);
    QFETCH(bool, onLamp);

    FormZorvik &form = f->start();
    // The casts give both branches one common type, which the conditional operator needs for two
    // different widget classes.
    QWidget *target = onLamp ? static_cast<QWidget *>(f->image("Image2")) : static_cast<QWidget *>(&form);
    if (key == QLatin1String("shift+f10")) {
        QTest::keyClick(target, Qt::Key_F10, Qt::ShiftModifier);
    } else if (key == QLatin1String("space")) {
        QTest::keyClick(target, Qt::Key_Space);
    } else if (key == QLatin1String("enter")) {
        QTest::keyClick(target, Qt::Key_Enter);
    } else {
        // The platform turns the Menu key into a context-menu request from the keyboard.
        QContextMenuEvent request(QContextMenuEvent::Keyboard, QPoint(0, 0), target->mapToGlobal(QPoint(0, 0)));
        // The event is sent straight to the target, with the target's own corner as its position.
        // The menu must nevertheless open at the time label.
        QApplication::sendEvent(target, &request);
    }
    QMenu *menu = optionsMenu();
    QTRY_VERIFY(menu->isVisible());
    QCOMPARE(menu->windowTitle(), QStringLiteral("オプション"));
    QLabel *time = f->label("Label2");
    // The centre of the time label is the expected spot whichever key was used and whether or not
    // a lamp had the focus.
    QCOMPARE(menu->pos(), time->mapToGlobal(time->rect().center()));
    // Pressed again while it is open, it stays where it is.
    QTest::keyClick(&form, Qt::Key_F10, Qt::ShiftModifier);
    QCOMPARE(menu->pos(), time->mapToGlobal(time->rect().center()));
}

void tst_KeyboardAccess::tabGoesBetweenTheLampsOnlyInTheFramedLook()
{
    FormZorvik &form = f->start();
    QCOMPARE(form.focusWidget(), &form);
    QWidget *options = f->image("Image2");
    QWidget *pin = f->image("Image5");
    // From the form, Tab enters at the options lamp and then alternates between the two lamps; the
    // form itself is not a stop on the way round.
    const QList<QWidget *> expected{options, pin, options, pin};
    for (QWidget *next : expected) {
        QTest::keyClick(form.focusWidget(), Qt::Key_Tab);
        QCOMPARE(form.focusWidget(), next);
    }
    QTest::keyClick(form.focusWidget(), Qt::Key_Backtab);
    QCOMPARE(form.focusWidget(), options);

    // Compact: the pin lies outside the window and the options lamp is hidden.
    QTest::keyClick(options, Qt::Key_Tab);
    QCOMPARE(form.focusWidget(), pin);
    // The switch to the compact look is made while the pin holds the focus, so the focus has to be
    // handed back to the form.
    f->item("MnuSmall")->trigger();
    QCOMPARE(form.focusWidget(), &form);
    QTest::keyClick(&form, Qt::Key_Tab);
    // With both lamps out of reach Tab has nowhere to go, and the Space that follows must not
    // press the pin: the value stays 0.
    QCOMPARE(form.focusWidget(), &form);
    QTest::keyClick(&form, Qt::Key_Space);
    QCOMPARE(form.TorB(), qint16(0));

    // The same menu item switches back to the framed look, and Tab reaches the options lamp again.
    f->item("MnuSmall")->trigger();
    QTest::keyClick(&form, Qt::Key_Tab);
    QCOMPARE(form.focusWidget(), options);
}

void tst_KeyboardAccess::compactLookHidesTheLampsFromScreenReaders_data()
{
    QTest::addColumn<QString>("lamp");
    QTest::addColumn<bool>("storedCompact"); // else switched to compact from the menu

    QTest::newRow("options lamp, stored compact") << "Image2" << true;
    QTest::newRow("pin, stored compact") << "Image5" << true;
    QTest::newRow("options lamp, switched to compact") << "Image2" << false;
    QTest::newRow("pin, switched to compact") << "Image5" << false;
}

void tst_KeyboardAccess::compactLookHidesTheLampsFromScreenReaders()
{
    QFETCH(QString, lamp);
    QFETCH(bool, storedCompact);

    // The compact look is reached in two ways, read from the store at the start or switched to
    // later, because the lamps must be hidden in both.
    if (storedCompact)
        f->seed("TEVO_BigSmall", 1);
    FormZorvik &form = f->start();
    if (!storedCompact)
        f->item("MnuSmall")->trigger();
    // The window itself must be showing; otherwise the lamps would be invisible for a reason that
    // has nothing to do with the look.
    QVERIFY(form.isVisible());
    const bool pin = lamp == QLatin1String("Image5");
    QAccessibleInterface *iface = accessible(f->image(lamp.toLatin1().constData()));
    const QString action = pin ? QAccessibleActionInterface::toggleAction() : QAccessibleActionInterface::pressAction();

    QVERIFY(iface->state().invisible);
    iface->actionInterface()->doAction(action);
    // Gives a menu that might open late the chance to do so before its absence is checked.
    QCoreApplication::processEvents();
    QVERIFY(!optionsMenu()->isVisible());
    QCOMPARE(form.TorB(), qint16(0));
    // The single entry comes from the start; the action on a hidden pin must not add a second
    // call.
    QCOMPARE(f->tp.stacking.onTopCalls, QList<bool>{true});
    // Hidden or not, the pin goes on reporting that it is checked, and the options lamp that it is
    // not.
    QVERIFY(iface->state().checked == pin);

    // Back in the framed look the same action works again.
    f->item("MnuSmall")->trigger();
    QVERIFY(!iface->state().invisible);
    iface->actionInterface()->doAction(action);
    if (pin)
        QCOMPARE(form.TorB(), qint16(1));
    else
        QTRY_VERIFY(optionsMenu()->isVisible());
}

void tst_KeyboardAccess::onlyAKeyboardFocusIsDrawn()
{
    FormZorvik &form = f->start();
    form.activateWindow();
    // A widget has the focus only while its window is active, so hasFocus() further down would
    // fail without this wait.
    QVERIFY(QTest::qWaitForWindowActive(&form));
    PictureBox *pin = f->image("Image5");
    const QImage unfocused = pin->grab().toImage();

    // A click gives the lamp the focus, so a screen reader follows it, and the lamp looks the same.
    QTest::mouseClick(pin, Qt::LeftButton, {}, QPoint(5, 10));
    QVERIFY(pin->hasFocus());
    // The first click turned the pin off, which changes its picture. A second one restores it, so
    // that the focus is the only thing the two images could differ in.
    QTest::mouseClick(pin, Qt::LeftButton, {}, QPoint(5, 10)); // lit again, as at first
    QVERIFY(pin->hasFocus());
    COMPARE_IMAGES(pin->grab().toImage(), unfocused);

    // Reached by Tab, the focus is drawn.
    form.setFocus(Qt::OtherFocusReason);
    QTest::keyClick(&form, Qt::Key_Tab);
    // The first Tab lands on the options lamp, the second on the pin.
    QTest::keyClick(form.focusWidget(), Qt::Key_Tab);
    QCOMPARE(form.focusWidget(), pin);
    QVERIFY(pin->grab().toImage() != unfocused);
}

namespace {

// A text view of `lines` numbered lines, shown at a size that holds a few of them.
struct TextFixture
{
    // Without wrapping, one text block is one drawn line, so block numbers serve as line numbers.
    // The text ends in a line break, so an empty block follows the last numbered line.
    explicit TextFixture(int lines)
    {
        HelpTextAccessible::install(); // as the help viewer does
        QString text;
        for (int i = 0; i < lines; ++i)
            text += QStringLiteral("line %1 行\r\n").arg(i);
        view.setLineWrapMode(QPlainTextEdit::NoWrap);
        view.setReadOnly(true);
        view.setPlainText(text);
        view.resize(300, 200);
        view.show();
    }

    QAccessibleTextInterface *text() { return accessible(&view)->textInterface(); }
    // Offset of the line's first character in the whole text, the same counting the accessible
    // text interface uses.
    int lineStart(int line) { return int(view.document()->findBlockByNumber(line).position()); }

    HelpTextView view;
};

} // namespace

void tst_KeyboardAccess::helpTextLinesAreWhereTheyAreDrawn()
{
    TextFixture t(500);
    QVERIFY(QTest::qWaitForWindowExposed(&t.view));
    QAccessibleTextInterface *text = t.text();
    QVERIFY(text);
    // Taken in screen coordinates, because characterRect reports places on the screen and not
    // within the view.
    const QRect viewport(t.view.viewport()->mapToGlobal(QPoint(0, 0)), t.view.viewport()->size());

    // Checks the lines from the first up to but not including the last one given. A failing check
    // leaves the lambda only; QtTest records the failure, but the test function runs on.
    auto checkStacked = [&](int from, int to) {
        const QRect firstRect = text->characterRect(t.lineStart(from));
        QVERIFY(firstRect.height() > 0 && firstRect.width() > 0);
        for (int line = from + 1; line < to; ++line) {
            const QRect r = text->characterRect(t.lineStart(line));
            QCOMPARE(r.height(), firstRect.height());
            // Each line must sit a whole number of line heights below the first: with a height of
            // 16 px the tenth line after it starts 160 px lower.
            QCOMPARE(r.top(), firstRect.top() + (line - from) * firstRect.height());
            QCOMPARE(r.left(), firstRect.left());
        }
    };
    // Shown lines, and far past the bottom, one line height apart.
    QVERIFY(viewport.contains(text->characterRect(0).topLeft()));
    checkStacked(0, 40);
    checkStacked(0, 499);
    QVERIFY(text->characterRect(t.lineStart(1)).bottom() <= viewport.bottom());
    QVERIFY(text->characterRect(t.lineStart(100)).top() > viewport.bottom());

    // Scrolled down, the lines above the view lie above it, still in steps.
    t.view.verticalScrollBar()->setValue(250);
    // The plain text view scrolls by lines, not pixels, so the value 250 puts block 250 at the
    // top.
    QCOMPARE(t.view.cursorForPosition(QPoint(2, 2)).block().blockNumber(), 250);
    QVERIFY(viewport.contains(text->characterRect(t.lineStart(250)).topLeft()));
    QVERIFY(text->characterRect(t.lineStart(249)).bottom() < viewport.top());
    // This range takes in lines above the view, inside it and below it.
    checkStacked(200, 300);

    // A character's place is the one the view itself reports for the caret there.
    QTextCursor cursor(t.view.document());
    // Three characters into the line is the e of the word line, away from the left edge, so the
    // horizontal place is tested as well.
    cursor.setPosition(t.lineStart(252) + 3);
    const QRect caret = t.view.cursorRect(cursor);
    QCOMPARE(text->characterRect(t.lineStart(252) + 3).topLeft(),
             t.view.viewport()->mapToGlobal(caret.topLeft()));
    // The opposite direction: the point at that caret must lead back to the same offset.
    QCOMPARE(text->offsetAtPoint(t.view.viewport()->mapToGlobal(caret.center())), t.lineStart(252) + 3);
    // The character count is one past the last valid offset, and a place asked for there is an
    // empty rectangle.
    QCOMPARE(text->characterRect(text->characterCount()), QRect());
}

void tst_KeyboardAccess::helpTextLineBoundaries()
{
    TextFixture t(3);
    QAccessibleTextInterface *text = t.text();
    QVERIFY(accessible(&t.view)->state().readOnly);
    QVERIFY(accessible(&t.view)->state().multiLine);
    // A line break counts as one character although the text was set with CR and LF. Three lines
    // of 8 characters plus a break make 27.
    QCOMPARE(text->characterCount(), int(t.view.toPlainText().size()));

    int start = -1;
    int end = -1;
    QCOMPARE(text->textAtOffset(t.lineStart(1) + 2, QAccessible::LineBoundary, &start, &end),
             QStringLiteral("line 1 行\n"));
    // The asked offset is 9 + 2 = 11. The line found runs from 9 to 18, its break included and the
    // end exclusive.
    QCOMPARE(start, t.lineStart(1));
    QCOMPARE(end, t.lineStart(2));
    // Text before an offset means the whole previous line, not the part of the current line in
    // front of the offset.
    QCOMPARE(text->textBeforeOffset(t.lineStart(1) + 2, QAccessible::LineBoundary, &start, &end),
             QStringLiteral("line 0 行\n"));
    QCOMPARE(start, 0);
    QCOMPARE(text->textAfterOffset(t.lineStart(1), QAccessible::LineBoundary, &start, &end),
             QStringLiteral("line 2 行\n"));
    // No line precedes the first one, so the answer is an empty string.
    QCOMPARE(text->textBeforeOffset(0, QAccessible::LineBoundary, &start, &end), QString());
    QCOMPARE(text->textAtOffset(t.lineStart(2) + 1, QAccessible::WordBoundary, &start, &end),
             QStringLiteral("line"));
    QCOMPARE(text->textAtOffset(t.lineStart(2) + 7, QAccessible::CharBoundary, &start, &end),
             QStringLiteral("行"));
    QCOMPARE(text->text(0, 4), QStringLiteral("line"));

    // The end is exclusive: offsets 2 to 5 of the first line are n, e, a space and 0.
    text->setSelection(0, 2, 6);
    QCOMPARE(text->selectionCount(), 1);
    text->selection(0, &start, &end);
    QCOMPARE(std::make_pair(start, end), std::make_pair(2, 6));
    QCOMPARE(t.view.textCursor().selectedText(), QStringLiteral("ne 0"));
    QVERIFY(t.view.isReadOnly());
}

void tst_KeyboardAccess::focusComesBackWhenWhatTheMenuOpenedCloses_data()
{
    QTest::addColumn<QString>("item");
    // The menu opened by the mouse while another program's window has the keyboard: the
    // keyboard stays there, whatever the command opened and closed meanwhile.
    QTest::addColumn<bool>("otherWindowActive");

    QTest::newRow("help viewer") << "MnuHelp" << false;
    QTest::newRow("about box") << "MnuVersion" << false;
    QTest::newRow("frame colour, another window active") << "MnuRed" << true;
    QTest::newRow("display size, another window active") << "MnuSmall" << true;
    QTest::newRow("text colour dialog cancelled, another window active") << "MnuFontColor" << true;
    QTest::newRow("about box, another window active") << "MnuVersion" << true;
    QTest::newRow("help viewer, another window active") << "MnuHelp" << true;
}

void tst_KeyboardAccess::focusComesBackWhenWhatTheMenuOpenedCloses()
{
    QFETCH(QString, item);
    QFETCH(bool, otherWindowActive);

    // The help viewer reads a real file, so a small one is written to a temporary folder. It is
    // closed before use so that its content is on disk.
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    QFile help(folder.filePath(QStringLiteral("HELP.Dat")));
    QVERIFY(help.open(QIODevice::WriteOnly));
    help.write("help\r\n");
    help.close();
    f->tp.location.folder = QDir::toNativeSeparators(folder.path());

    FormZorvik &form = f->start();
    // It belongs to this process but merely plays the part of a foreign window: the form must not
    // be active while it is.
    QWidget other; // another program's window
    QWidget *lamp = nullptr;
    if (otherWindowActive) {
        other.setWindowTitle(QStringLiteral("another program"));
        other.show();
        other.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&other));
        QVERIFY(!form.isActiveWindow());
        // The click is delivered directly to the label, so the menu opens without the form being
        // activated first.
        QTest::mouseClick(f->label("Label2"), Qt::RightButton, {}, QPoint(3, 3));
    } else {
        form.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        QTest::keyClick(&form, Qt::Key_Tab);
        // Remembered because the focus has to return to this very lamp, not just to the window.
        lamp = form.focusWidget();
        QCOMPARE(lamp, f->image("Image2"));
        QTest::keyClick(lamp, Qt::Key_F10, Qt::ShiftModifier);
    }
    QTRY_VERIFY(optionsMenu()->isVisible());
    // A chosen item hides the menu before its command runs.
    optionsMenu()->hide();
    // Set from inside the timer's function, which keeps a reference to it; the local must outlive
    // that call.
    bool boxTookTheFocus = false;
    // Queued before the command is triggered, since a modal box runs its own event loop and
    // trigger() returns only after the box closes. A command that opens no modal box finds nothing
    // to close here.
    QTimer::singleShot(0, this, [&] {
        // The about box: modal, it runs inside the command.
        if (QWidget *box = QApplication::activeModalWidget()) {
            box->activateWindow();
            // Closing the box proves something only if it really had the activation, so that is
            // awaited first.
            boxTookTheFocus = QTest::qWaitFor([&] { return QApplication::activeWindow() == box; });
            box->close();
        }
    });
    f->item(item.toLatin1().constData())->trigger();
    if (item == QLatin1String("MnuVersion")) {
        QVERIFY(boxTookTheFocus);
    } else if (item == QLatin1String("MnuHelp")) {
        // The help viewer stays open after its command.
        QPointer<QWidget> opened = f->form->helpViewer();
        // The viewer may be destroyed when it closes; a QPointer becomes null then instead of
        // dangling.
        QVERIFY(opened);
        opened->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(opened));
        // The form must have lost the activation to the viewer; otherwise its return below would
        // show nothing.
        QVERIFY(!form.isActiveWindow());
        opened->close();
    }
    if (!otherWindowActive) {
        // Activation arrives through the window system, so it is polled; the focused lamp is
        // compared once the window is active again.
        QTRY_VERIFY(form.isActiveWindow());
        QCOMPARE(form.focusWidget(), lamp);
        return;
    }
    // A return would be asked for from the events queued as the menu, box or viewer closed;
    // these have all been handled once three rounds of the event loop have run after them.
    int rounds = 0;
    // An interval of 0 fires as soon as the event loop has handled what was queued, so counting
    // the timeouts counts rounds of the loop.
    QTimer counter;
    connect(&counter, &QTimer::timeout, this, [&] {
        if (++rounds == 3)
            counter.stop();
    });
    counter.start(0);
    QTRY_COMPARE(rounds, 3);
    // Handles what the last round itself may have queued, before the form is checked for having
    // stayed inactive.
    QCoreApplication::processEvents();
    // Offscreen, the popup itself took the activation from the other window, and nothing of
    // the platform's gives it back; what counts is that the gadget did not ask for it.
    QVERIFY2(!form.isActiveWindow(), "the gadget took the keyboard");
}

// Widgets need a full QApplication, so this test uses the main function with a GUI.
QTEST_MAIN(tst_KeyboardAccess)
#include "tst_keyboardaccess.moc"
