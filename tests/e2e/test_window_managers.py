#!/usr/bin/python3
"""The general rules of X11 the gadget follows on any window manager, each on the window
managers whose behaviour it answers (tests/e2e/desktops.py starts them with Debian's own
configuration): a fixed size per look, nothing drawn outside the look where the window is made
larger anyway, a drag the program carries on itself where the window manager takes none, the
focus given back where the window manager focuses the gadget at its start (and taken back
where the window manager then hides the gadget), an exit question that keeps the focus where
the window manager bounces it back to the gadget, a help viewer that takes the keyboard where
the window manager keeps it on the gadget, and a menu that stays open where the window manager
moves the focus as it opens.

Each rule has a switch (VIRELTA_WITHOUT_WORKAROUNDS, docs/desktop-workarounds.md); run with
it off, the test of that rule fails on these window managers."""

import ctypes
import os
import re
import signal
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import desktops  # noqa: E402
import harness  # noqa: E402
from harness import (APP_TITLE, FRAMED_SIZE, PLATE, TEXT_LEAST_PIXELS, TEXT_RECT, TWIPS_PER_PIXEL,  # noqa: E402
                     colorref_to_rgb, wait_until)
import test_desktop  # noqa: E402

WITHOUT = "VIRELTA_WITHOUT_WORKAROUNDS"
# The time's colours on a first start.
FIRST_TEXT, FIRST_PANEL = colorref_to_rgb(49344), (0, 0, 0)

POINTER_ROOT = 1  # the focus X gives to whatever window the pointer is in


def focus_window(display):
    """The X input focus as the server has it: a window, POINTER_ROOT or 0 (None), where
    xdotool fails on the two that are not windows."""
    lib = harness._libx11()
    lib.XGetInputFocus.argtypes = [ctypes.c_void_p, ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.c_int)]
    connection = harness._open_display(display.env)
    try:
        focus, revert = ctypes.c_ulong(), ctypes.c_int()
        lib.XGetInputFocus(connection, ctypes.byref(focus), ctypes.byref(revert))
        return focus.value
    finally:
        lib.XCloseDisplay(connection)


def size_hints(display, wid):
    """The minimum and maximum size in the window's WM_NORMAL_HINTS, None where unset."""
    out = display.run(["xprop", "-id", str(wid), "WM_NORMAL_HINTS"]).stdout

    def size(kind):
        match = re.search(r"program specified %s size: (\d+) by (\d+)" % kind, out)
        return (int(match.group(1)), int(match.group(2))) if match else None
    return size("minimum"), size("maximum")


class WindowManagerTest(harness.GadgetTestCase):
    display_type = desktops.DesktopDisplay

    # Borrowed from the desktop checks, without their tests.
    input_focus = test_desktop.DesktopTest.input_focus
    active_window = test_desktop.DesktopTest.active_window
    focus_state = test_desktop.DesktopTest.focus_state
    start_other_window = test_desktop.DesktopTest.start_other_window
    click_to_focus = test_desktop.DesktopTest.click_to_focus
    start_terminal = test_desktop.DesktopTest.start_terminal
    note = test_desktop.DesktopTest.note
    open_question = test_desktop.DesktopTest.open_question
    answer_no = test_desktop.DesktopTest.answer_no
    open_viewer = test_desktop.DesktopTest.open_viewer
    close_viewer = test_desktop.DesktopTest.close_viewer
    focus_gadget = test_desktop.DesktopTest.focus_gadget
    wait_focused = test_desktop.DesktopTest.wait_focused
    assert_shift_f10_opens_the_menu = test_desktop.DesktopTest.assert_shift_f10_opens_the_menu

    def launch(self, extra_env=None):
        run = super().launch(extra_env)
        if self.window_manager == "spectrwm":
            # spectrwm keeps a window that is gone in _NET_CLIENT_LIST, where the usual end of a
            # run waits to see it leave.
            self.addCleanup(harness._stop, run.proc, signal.SIGKILL)
        return run

    def launch_with_switches(self, *extra_off):
        """A run with these rules off beside those the test run was given."""
        off = [name for name in os.environ.get(WITHOUT, "").split(",") if name] + list(extra_off)
        return self.launch(extra_env={WITHOUT: ",".join(off)} if off else None)

    def launch_focused(self):
        """A run whose gadget has settled and has the keyboard, as after the user's click on it."""
        run = self.launch()
        self.settled_geometry(run.wid)
        self.focus_gadget(run)
        return run


class StumpwmLookSizeTest(WindowManagerTest):
    """stumpwm maximises every window that fixes no size of its own, and keeps a fixed-size one
    at its size."""
    window_manager = "stumpwm"

    def assert_at_look_size(self, run, size, step):
        def kept():
            _, _, w, h = run.geometry()
            return (w, h) == tuple(size)
        try:
            wait_until(kept, timeout=5)
        except AssertionError:
            self.fail("%s: the window is %s, its look %s; size hints (min, max) %s"
                      % (step, run.geometry()[2:], size, size_hints(self.display, run.wid)))
        self.assertEqual(size_hints(self.display, run.wid), (tuple(size), tuple(size)), step)

    def test_the_window_keeps_each_look_at_its_size(self):
        run = self.launch()
        self.settled_geometry(run.wid)
        self.assert_at_look_size(run, FRAMED_SIZE, "framed at start")
        run.double_click(PLATE)
        # The compact look is the time's own size, smaller than the frame either way.
        compact = wait_until(lambda: run.geometry()[2:] if run.geometry()[2:] != FRAMED_SIZE else None,
                             timeout=5, message="a double-click did not switch to the compact look")
        self.assertLess(compact[0], FRAMED_SIZE[0])
        self.assertLess(compact[1], FRAMED_SIZE[1])
        self.assert_at_look_size(run, compact, "compact after a double-click")
        run.double_click((compact[0] // 2, compact[1] // 2))
        self.assert_at_look_size(run, FRAMED_SIZE, "framed again after a second double-click")

    def test_nothing_shows_outside_the_look_in_a_larger_window(self):
        # Without its fixed size the window is maximised, as a window manager may do anyway.
        run = self.launch_with_switches("fixed-size-per-look")
        x, y, w, h = wait_until(lambda: run.geometry() if run.geometry()[3] > 3 * FRAMED_SIZE[1] else None,
                                timeout=5, message="stumpwm did not enlarge the window")
        # Where the picture holders stand: the spare lamps and the six frame plates below the
        # plate, and whatever else the window would draw beside it.
        below = (x, y + FRAMED_SIZE[1], w, h - FRAMED_SIZE[1])
        beside = (x + FRAMED_SIZE[0], y, w - FRAMED_SIZE[0], FRAMED_SIZE[1])
        for name, region in (("below", below), ("beside", beside)):
            with self.subTest(region=name):
                path = self.artifact("look-in-a-larger-window-%s.png" % name)
                shot = self.display.screenshot(path, region=region)
                # What is under the window there is stumpwm's empty frame, in one colour.
                self.assertTrue(shot.is_flat(), "the window draws %s its plate: see %s" % (name, path))


class DragThereAndBack:
    """Window managers that move no window for the program's request to start a move, or not
    where the standard has it: the window must still end each drag on the pointer's travel."""

    def test_a_drag_on_the_plate_moves_the_window(self):
        run = self.launch()
        _, _, w, h = self.settled_geometry(run.wid)
        # There and back: the second starts where the first ended, and asks as the first taught.
        for dx, dy in ((220, 130), (-120, -70)):
            x, y = run.drag(PLATE, dx, dy)
            self.wait_geometry(run, (x, y, w, h), msg="a drag by %s" % ((dx, dy),))


class SpectrwmDragTest(DragThereAndBack, WindowManagerTest):
    """spectrwm takes no _NET_WM_MOVERESIZE and ignores a client's own move of itself, but
    obeys _NET_MOVERESIZE_WINDOW."""
    window_manager = "spectrwm"

    def test_a_drag_let_go_at_once_ends_on_the_pointer_travel(self):
        # One motion and the release straight after: the window manager has not yet moved the
        # window for the drag's first request, and no later one comes to make up for where it
        # puts it.
        run = self.launch()
        x0, y0, w, h = self.settled_geometry(run.wid)
        d = self.display
        d.move_pointer(x0 + PLATE[0], y0 + PLATE[1])
        d.press(1)
        d.move_pointer(x0 + PLATE[0] + 5, y0 + PLATE[1] + 4)
        d.release(1)
        self.wait_geometry(run, (x0 + 5, y0 + 4, w, h), msg="a drag by (5, 4) let go at once")


class LwmDragTest(WindowManagerTest):
    """lwm lists _NET_WM_MOVERESIZE and takes the pointer for it, but moves nothing; it obeys
    a client's own move."""
    window_manager = "lwm"

    def frame_offset(self, run):
        """Where the window stands inside lwm's frame, which reports no _NET_FRAME_EXTENTS."""
        x, y, _, _ = run.geometry()
        root = int(re.search(r"Window id: (0x[0-9a-f]+)", self.display.run(["xwininfo", "-root"]).stdout).group(1), 16)
        frame = run.wid
        while self.display.parent(frame) != root:
            frame = self.display.parent(frame)
        fx, fy, _, _ = self.display.geometry(frame)
        return x - fx, y - fy

    def test_a_drag_on_the_plate_moves_the_window(self):
        run = self.launch()
        x0, y0, w, h = self.settled_geometry(run.wid)
        ox, oy = self.frame_offset(run)
        dx, dy = 220, 130
        x, y = run.drag(PLATE, dx, dy)
        # The move puts the frame's corner where the window's was asked for: until the place
        # reads the frame from the reparenting parent, the window lands the frame's offset on.
        try:
            wait_until(lambda: x <= run.geometry()[0] <= x + ox and y <= run.geometry()[1] <= y + oy, timeout=5)
        except AssertionError:
            self.fail("a drag by %s from %s: the window stands at %s, expected %s (+ up to %s)"
                      % ((dx, dy), (x0, y0), run.geometry()[:2], (x, y), (ox, oy)))


class TwmDragTest(DragThereAndBack, WindowManagerTest):
    """twm takes no _NET_WM_MOVERESIZE, and puts the corner inside its frame's border where a
    client's configure request asks for the frame's outer one."""
    window_manager = "twm"


class EvilwmDragTest(DragThereAndBack, WindowManagerTest):
    """evilwm offers _NET_MOVERESIZE_WINDOW and acts only on a client's configure request."""
    window_manager = "evilwm"


class FocusAtStart:
    """Window managers that focus every new window, whatever its user time says: the focus
    must go back to the window that had it, and a click must still give the gadget the
    keyboard."""

    def test_the_focus_goes_back_and_a_click_takes_it(self):
        other = self.start_other_window()
        run = self.launch()
        self.settled_geometry(run.wid)
        try:
            wait_until(lambda: self.input_focus() == other, timeout=5)
        except AssertionError:
            self.fail("the gadget kept the focus at start: " + self.focus_state(run))
        run.click(PLATE)
        try:
            wait_until(lambda: self.input_focus() == run.wid, timeout=5)
        except AssertionError:
            self.fail("a click on the plate did not give the gadget the keyboard: " + self.focus_state(run))


class PekwmFocusTest(FocusAtStart, WindowManagerTest):
    window_manager = "pekwm"  # FocusNew = "True" in /etc/pekwm/config_system


class BlackboxFocusTest(FocusAtStart, WindowManagerTest):
    window_manager = "blackbox"


class MatchboxFocusTest(FocusAtStart, WindowManagerTest):
    window_manager = "matchbox"


class XmonadFocusTest(FocusAtStart, WindowManagerTest):
    window_manager = "xmonad"


class SpectrwmFocusTest(FocusAtStart, WindowManagerTest):
    window_manager = "spectrwm"


class StumpwmSeenAtStartTest(WindowManagerTest):
    """StumpWM answers the focus given back by putting the window that had it over the gadget
    in the frame they share (raise-window in window.lisp restacks that window's frame above the
    gadget's), and leaves the gadget mapped under it."""
    window_manager = "stumpwm"

    def test_the_gadget_started_while_another_window_has_the_focus_is_seen(self):
        self.start_other_window()
        run = self.launch()
        seen = [0]

        def on_screen():
            # What the screen shows where the gadget stands, not what the window holds.
            shot = self.display.screenshot(self.artifact("seen-at-start.png"), region=run.geometry())
            seen[0] = shot.count_text(TEXT_RECT, FIRST_TEXT, FIRST_PANEL)
            return seen[0] >= TEXT_LEAST_PIXELS
        try:
            wait_until(on_screen, timeout=5)
        except AssertionError:
            self.fail("the screen does not show the gadget's time (%d text pixels): see %s; %s"
                      % (seen[0], self.artifact("seen-at-start.png"), self.focus_state(run)))


class BlackboxPinOutTest(WindowManagerTest):
    """blackbox focuses the new gadget and, asked to activate the window that had the focus,
    raises it. With the pin out that window comes over the gadget, as any window the user
    works in does: the gadget must not take the focus back for it."""
    window_manager = "blackbox"

    def test_a_gadget_with_the_pin_out_stays_under_the_window_given_the_focus(self):
        # A terminal wider and taller than the gadget, all round the place the gadget opens at.
        size, place = (600, 400), (200, 150)
        _, other = self.start_terminal("work", size, place)
        if not self.click_to_focus(other):
            self.fail("a click did not give the terminal the focus")
        x, y, w, h = self.settled_geometry(other)
        at = (x + (w - FRAMED_SIZE[0]) // 2, y + (h - FRAMED_SIZE[1]) // 2)
        self.seed_settings(TEVO_TorB="1", TEVO_Left=at[0] * TWIPS_PER_PIXEL, TEVO_Top=at[1] * TWIPS_PER_PIXEL)
        run = self.launch()
        self.settled_geometry(run.wid)
        try:
            wait_until(lambda: self.input_focus() == other, timeout=5)
        except AssertionError:
            self.fail("the focus did not go back to the terminal: " + self.focus_state(run))
        # The window manager put the terminal over the gadget; the gadget leaves it there.
        wait_until(lambda: self.stacked_above(other, run.wid), timeout=5,
                   message="the terminal did not come over the gadget with the focus")
        # Until its start is over the gadget watches whether a window comes over it, and then
        # stops asking the server to tell it.
        wait_until(lambda: "VisibilityChange" not in self.display.run(["xwininfo", "-events", "-id",
                                                                        str(run.wid)]).stdout,
                   timeout=5, message="the gadget still watches what comes over it")
        self.assertEqual(self.input_focus(), other, "the gadget took the focus back: " + self.focus_state(run))
        self.assertTrue(self.stacked_above(other, run.wid), "the gadget came back over the terminal")

    def stacked_above(self, upper, lower):
        stacking = self.display.run(["xprop", "-root", "_NET_CLIENT_LIST_STACKING"]).stdout
        ids = [int(w, 16) for w in re.findall(r"0x[0-9a-f]+", stacking)]
        return upper in ids and lower in ids and ids.index(upper) > ids.index(lower)


class MatchboxViewerFocusTest(WindowManagerTest):
    """matchbox counts the gadget (transient for a window it does not manage) as a dialog of
    the whole screen, and keeps the focus on such a dialog when a new main window maps: the
    help viewer, asked for from the gadget's menu, must still get the keyboard, and give it
    back to the gadget when it closes."""
    window_manager = "matchbox"

    def test_the_viewer_from_the_menu_has_the_keyboard_and_gives_it_back(self):
        run = self.launch_focused()
        viewer = self.open_viewer(run)
        self.close_viewer(run, viewer)
        self.wait_focused(run, "after the viewer closed")
        self.assert_shift_f10_opens_the_menu(run, "after the viewer closed")

    def test_a_click_on_the_gadget_takes_the_keyboard_back_from_the_viewer(self):
        # matchbox still counts the gadget as its focused window, and does nothing at the click.
        run = self.launch_focused()
        self.open_viewer(run)
        self.focus_gadget(run)
        self.assert_shift_f10_opens_the_menu(run, "after a click on it with the viewer open")


class TwmFocusBackTest(WindowManagerTest):
    """twm offers no _NET_ACTIVE_WINDOW, so Qt sets the focus itself with the time of its last
    event, and the server refuses that where the closing viewer gave the focus back to nobody;
    twm's focus follows the pointer, which the viewer's CLOSE button leaves over no window."""
    window_manager = "twm"

    def test_the_gadget_has_the_keyboard_after_the_viewer_closed(self):
        run = self.launch_focused()
        viewer = self.open_viewer(run)
        x, y, _, _ = self.display.geometry(viewer)
        self.display.click(x + test_desktop.VIEWER_CLOSE[0], y + test_desktop.VIEWER_CLOSE[1])
        run.wait_gone(viewer)
        self.wait_focused(run, "after the viewer closed by its CLOSE button")
        self.assert_shift_f10_opens_the_menu(run, "after the viewer closed")


class LwmQuestionFocusTest(WindowManagerTest):
    """lwm's focus follows the pointer, and it gives the keyboard neither to a window it maps
    nor for a request: the exit question, opened where the pointer is not, must still get the
    keys meant for it."""
    window_manager = "lwm"

    def test_the_question_has_the_keyboard_and_no_gives_it_back(self):
        run = self.launch_focused()
        box = self.open_question(run)
        wait_until(lambda: self.input_focus() == box, timeout=5,
                   message="the question did not take the focus: " + self.focus_state(run))
        self.answer_no(run, box)
        self.wait_focused(run, "after No")
        self.assert_shift_f10_opens_the_menu(run, "after No")


class MatchboxQuestionTest(WindowManagerTest):
    """matchbox activates the exit question by focusing the gadget it is transient for first,
    and Qt asks for the question again at each change of the gadget's focus."""
    window_manager = "matchbox"

    def test_no_answers_the_question_and_yes_closes_the_program(self):
        run = self.launch()
        self.settled_geometry(run.wid)
        box = self.open_question(run)
        wait_until(lambda: self.input_focus() == box, timeout=5, message="the question did not take the focus")
        # No is the default button; matchbox binds Alt+N to its next window (/etc/matchbox/kbdconfig).
        self.display.keys("Return")
        run.wait_gone(box, timeout=5)
        self.assertTrue(run.running, "No ended the program")
        box = self.open_question(run)
        wait_until(lambda: self.input_focus() == box, timeout=5, message="the question did not take the focus again")
        self.display.keys("alt+y")
        self.assertEqual(run.wait_exit(timeout=5), 0)


class TwmMenuTest(WindowManagerTest):
    """twm's focus follows the pointer: it puts the focus on PointerRoot when the pointer leaves
    a window's frame (HandleLeaveNotify in events.c), and the options menu, opened at the
    pointer by a quick click, maps right under it. The menu must stay open for its keys."""
    window_manager = "twm"

    def new_windows(self, run, before, *criteria):
        """The program's windows made since `before`, mapped or not, but its menus."""
        found = []
        for w in self.display.search("--pid", str(run.proc.pid), *criteria, viewable=False):
            try:
                if w not in before and not self.display.window_info(w)["override_redirect"]:
                    found.append(w)
            except harness.XError:
                pass  # gone between the listing and the look at it (the menu closing)
        return found

    def menu_open(self, run):
        try:
            return run.popups()
        except harness.XError:
            return []  # closed between the listing and the look at it

    def about_box(self, run, before):
        return self.new_windows(run, before)

    def viewer(self, run, before):
        return self.new_windows(run, before, "--name", harness.title_pattern(test_desktop.HELP_TITLE))

    def close_about_box(self, run, box):
        self.display.keys("Return")  # its OK, the default button
        run.wait_gone(box)

    def test_an_item_taken_by_keys_opens_its_window(self):
        for item, downs, shown, close in (("バージョン", 4, self.about_box, self.close_about_box),
                                          ("ヘルプ", 3, self.viewer, self.close_viewer)):
            with self.subTest(item=item):
                # Away, so that twm sees the pointer come into the new gadget.
                self.display.move_pointer(1000, 700)
                run = self.launch()
                self.settled_geometry(run.wid)
                x, y = run.at(harness.TEXT)
                self.display.move_pointer(x, y)
                wait_until(lambda: focus_window(self.display) == run.wid, timeout=3,
                           message="twm did not focus the gadget under the pointer")
                self.display.click(x, y, button=3)
                wait_until(lambda: self.menu_open(run), timeout=3,
                           message="the options menu was not seen open: it did not open, or closed at once")
                # With the menu's hidden holder, made as the menu first opens.
                before = set(self.display.search("--pid", str(run.proc.pid), viewable=False))
                wait_until(lambda: not self.menu_open(run) or focus_window(self.display) != run.wid, timeout=3,
                           message="twm left the focus on the gadget as the menu opened under the pointer")
                self.assertTrue(self.menu_open(run), "the menu closed by itself as it opened: the input focus is %#x"
                                % focus_window(self.display))
                self.display.keys(*(["Down"] * downs + ["Return"]))
                try:
                    window = wait_until(lambda: (shown(run, before) or [None])[0], timeout=5)
                except AssertionError:
                    self.fail("%s made no window: the menu %s" % (item, "is still open" if self.menu_open(run)
                                                                  else "closed"))
                wait_until(lambda: self.display.window_info(window)["viewable"], timeout=5,
                           message="the window %s made was not mapped" % item)
                close(run, window)
                self.assertTrue(run.running, "closing the window %s opened ended the program" % item)
                run.kill()


if __name__ == "__main__":
    harness.main()
