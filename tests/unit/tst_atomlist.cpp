/*
 * Runs X11Connection::editedAtomList over a table of cases, with no X server involved. Qt Test
 * calls edit_data() first to fill the table, then edit() once for each row, which turns the row's
 * lists into vectors, makes the edit and compares the whole result, order included.
 */
#include "platform/x11/X11Connection.h"

#include <QtTest>

#include <vector>

// The edit of a window's atom list (WM_PROTOCOLS, _NET_WM_STATE) as a list: what goes out, what
// comes back and where. The round trip to the X server stays the end-to-end tests' to see.
class tst_AtomList : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void edit_data();
    void edit();
};

namespace {

using Atoms = QList<xcb_atom_t>;

// Stand-ins for the atoms the program edits; the server's numbers are its own.
constexpr xcb_atom_t deleteWindow = 301; // WM_DELETE_WINDOW
// The numbers only have to differ from one another; two equal ones would make the edit treat both
// atoms as the same.
constexpr xcb_atom_t takeFocus = 302;    // WM_TAKE_FOCUS
constexpr xcb_atom_t ping = 303;         // _NET_WM_PING
constexpr xcb_atom_t syncRequest = 304;  // _NET_WM_SYNC_REQUEST
constexpr xcb_atom_t above = 401;        // _NET_WM_STATE_ABOVE
constexpr xcb_atom_t skipTaskbar = 402;  // _NET_WM_STATE_SKIP_TASKBAR
constexpr xcb_atom_t skipPager = 403;    // _NET_WM_STATE_SKIP_PAGER

std::vector<xcb_atom_t> toVector(const Atoms &atoms)
{
    // The iterators do not convert to an atom, so the braces pick the vector's range constructor,
    // not a list of two elements.
    return {atoms.cbegin(), atoms.cend()};
}

} // namespace

void tst_AtomList::edit_data()
{
    // QFETCH in edit() finds a column by this name and type, so a change here has to be made there
    // too.
    QTest::addColumn<Atoms>("list");
    QTest::addColumn<Atoms>("atoms");
    QTest::addColumn<bool>("add");
    QTest::addColumn<Atoms>("edited");

    const Atoms protocols{deleteWindow, takeFocus, ping, syncRequest};
    QTest::newRow("add to an empty list") << Atoms{} << Atoms{above} << true << Atoms{above};
    QTest::newRow("add goes at the end") << Atoms{skipTaskbar, skipPager} << Atoms{above} << true
                                         << Atoms{skipTaskbar, skipPager, above};
    // Traced: {401, 402, 403} loses 401, then gets it back at the end as {402, 403, 401}.
    QTest::newRow("add of one there already moves it to the end, once")
        << Atoms{above, skipTaskbar, skipPager} << Atoms{above} << true << Atoms{skipTaskbar, skipPager, above};
    QTest::newRow("add of several, in the order given") << Atoms{skipPager} << Atoms{skipTaskbar, above} << true
                                                        << Atoms{skipPager, skipTaskbar, above};
    // The second 401 removes the one just appended and appends it again, so {403} ends as {403,
    // 401}.
    QTest::newRow("add of the same atom twice puts it once") << Atoms{skipPager} << Atoms{above, above} << true
                                                             << Atoms{skipPager, above};
    QTest::newRow("add of nothing changes nothing") << protocols << Atoms{} << true << protocols;
    QTest::newRow("remove from the middle") << protocols << Atoms{takeFocus} << false
                                            << Atoms{deleteWindow, ping, syncRequest};
    // The atoms are named in the reverse of their order in the list: when removing, the order
    // given has no effect.
    QTest::newRow("remove the first and the last") << protocols << Atoms{syncRequest, deleteWindow} << false
                                                   << Atoms{takeFocus, ping};
    QTest::newRow("remove the only one") << Atoms{takeFocus} << Atoms{takeFocus} << false << Atoms{};
    QTest::newRow("remove one that is absent") << Atoms{deleteWindow, ping} << Atoms{takeFocus} << false
                                               << Atoms{deleteWindow, ping};
    QTest::newRow("remove from an empty list") << Atoms{} << Atoms{takeFocus} << false << Atoms{};
    // The copies stand first, in the middle and last, so a removal that stopped at the first match
    // would fail here.
    QTest::newRow("remove takes out every copy")
        << Atoms{takeFocus, deleteWindow, takeFocus, ping, takeFocus} << Atoms{takeFocus} << false
        << Atoms{deleteWindow, ping};
    // Guards against an edit that drops duplicates in general: the two pings are not named, so
    // both remain.
    QTest::newRow("the others' copies stay as they are") << Atoms{ping, ping, takeFocus} << Atoms{takeFocus} << false
                                                         << Atoms{ping, ping};
}

void tst_AtomList::edit()
{
    QFETCH(Atoms, list);
    QFETCH(Atoms, atoms);
    QFETCH(bool, add);
    QFETCH(Atoms, edited);

    const std::vector<xcb_atom_t> result = X11Connection::editedAtomList(toVector(list), toVector(atoms), add);
    // Turned back into a QList because QCOMPARE wants the same type on both sides.
    QCOMPARE(Atoms(result.cbegin(), result.cend()), edited);
}

// Creates a QCoreApplication rather than a GUI one, so the test runs without a display.
QTEST_GUILESS_MAIN(tst_AtomList)
#include "tst_atomlist.moc"
