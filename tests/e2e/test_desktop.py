#!/usr/bin/python3
"""What a new user tries first, on the desktop named by --wm= (any of tests/e2e/desktops.py,
nested Wayland compositors included): the stored place, on top and the pin, a drag and its
save, the menu, the about box, the exit question, the help viewer, and where the keyboard
focus goes: not to the gadget at its start, back to it after the viewer and after the
question, so that Shift+F10 reaches it. scripts/desktops.sh runs it on every desktop and
makes a table of the results; ./test runs it on the window managers it has."""

import os
import re
import subprocess
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import desktops  # noqa: E402
import harness  # noqa: E402
from harness import (APP_TITLE, FRAMED_SIZE, LAMP_RECTS, PIN_LAMP, PLATE, TEXT, TWIPS_PER_PIXEL,  # noqa: E402
                     wait_until)
from harness import PANEL_RECT  # noqa: E402
from test_stacking import COVER_AWAY, COVER_SIZE, Covering  # noqa: E402

STORED = (300, 200)
DRAG_BY = (220, 130)
HELP_TITLE = APP_TITLE + " ヘルプ"
LIT_RED = (244, 40, 24)
OTHER_TITLE = "work"
OTHER_CLICK = 20  # px in from the other window's lower left corner
VIEWER_CLOSE = (195, 57)  # the viewer's CLOSE button, below its menu bar
NOTES = os.environ.get("VIRELTA_DESKTOP_NOTES")
SESSIONS = 5
SESSION_DRAGS = ((60, 40), (-60, -40))  # there and back, so five sessions stay on the screen
OTHER_STORED = (400, 260)  # a second stored place, to tell a desktop that places every window
COVER_TITLE = "cover"
TERMINAL_PREFIX = "virelta-"  # of the terminals' instance names (WM_CLASS), for window rules
TERMINAL_FONT = (6, 13)  # xterm's "fixed", in pixels a character
OTHER_SIZE, OTHER_PLACE = (500, 300), (700, 450)


class DesktopTest(Covering, harness.GadgetTestCase):
    display_type = desktops.DesktopDisplay

    def note(self, text):
        """A fact worth a line under the table, where scripts/desktops.sh asked for them."""
        if NOTES:
            with open(NOTES, "a", encoding="utf-8") as f:
                f.write("%s\t%s\n" % (self._testMethodName, text))

    def launch_at_stored_place(self):
        self.seed_settings(TEVO_Left=STORED[0] * TWIPS_PER_PIXEL, TEVO_Top=STORED[1] * TWIPS_PER_PIXEL)
        run = self.launch()
        self.screenshot(run, "desktop-start.png")
        self.landed_place(run, STORED)
        return run

    def saved_place(self):
        saved = self.settings()
        return int(saved["TEVO_Left"]) // TWIPS_PER_PIXEL, int(saved["TEVO_Top"]) // TWIPS_PER_PIXEL

    def assert_program_alive(self, run, step):
        # A compositor that crashes takes the program's display with it.
        self.assertTrue(run.running, "%s: the program ended (status %s); its output:\n%s"
                        % (step, run.proc.returncode, run.log()))
        self.display.run(["xprop", "-root", "-len", "0", "_NET_SUPPORTED"])

    def start_terminal(self, title, size, place, colours=()):
        """An xterm running a shell, of about `size` pixels at `place`: a window as a user works
        in, which takes its presses and says it takes input (WM_HINTS)."""
        columns, rows = (-(-extent // font) for extent, font in zip(size, TERMINAL_FONT))
        proc = harness._spawn(["xterm", "-name", TERMINAL_PREFIX + title, "-T", title, "-fn", "fixed", "+sb",
                               "-geometry", "%dx%d+%d+%d" % ((columns, rows) + tuple(place))] + list(colours)
                              + ["-e", "sh"],
                              env=self.display.env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.addCleanup(harness._stop, proc)
        wid = wait_until(lambda: (self.display.search("--name", "^%s$" % title) or [None])[0], timeout=10,
                         message="the terminal %r did not appear" % title)
        return proc, wid

    def start_cover(self):
        """A terminal in one flat colour, for putting over the gadget. A real terminal rather than
        xlogo: xlogo selects no button events, so a press on it goes up to its parent, and on
        window managers that do not reparent (dwm, xmonad) that is the root window, where the
        press counts as one on the desktop; a terminal takes its presses as any window a user
        raises does."""
        return self.start_terminal(COVER_TITLE, COVER_SIZE, COVER_AWAY,
                                   ["-bg", "#ff00ff", "-fg", "#ff00ff", "-cr", "#ff00ff"])

    def put_cover(self, cover, x, y):
        """As Covering's, without waiting on the move itself: a tiling window manager keeps the
        cover where it tiled it, and xdotool's --sync would wait for ever. A window manager
        that ignores the move request (spectrwm) is asked by _NET_MOVERESIZE_WINDOW (wmctrl),
        as a pager would."""
        before = self.display.geometry(cover)
        moves = (["xdotool", "windowmove", str(cover), str(x), str(y)],
                 ["wmctrl", "-i", "-r", str(cover), "-e", "0,%d,%d,-1,-1" % (x, y)])
        for move in moves:
            self.display.run(move, check=False)
            try:
                wait_until(lambda: self.display.geometry(cover) != before, timeout=3)
                return
            except AssertionError:
                pass
        self.note("the window manager kept the cover where it put it, at %s" % (before[:2],))

    def check_cover_placed(self, run, cover, step):
        """Over the gadget's panel: a cover the window manager keeps elsewhere shows nothing of
        the stacking, and fails."""
        gx, gy, _, _ = run.geometry()
        cx, cy, cw, ch = self.display.geometry(cover)
        px, py, pw, ph = PANEL_RECT
        if not (cx <= gx + px and cy <= gy + py and cx + cw >= gx + px + pw and cy + ch >= gy + py + ph):
            self.fail("%s: the cover, at %s, is not over the gadget's panel" % (step, (cx, cy, cw, ch)))

    # Focus.

    def active_window(self):
        out = self.display.run(["xprop", "-root", "_NET_ACTIVE_WINDOW"], check=False).stdout
        match = re.search(r"window id # (0x[0-9a-f]+)", out)
        # 0 is the standard's None: no window is active (bspwm, when it has focused none).
        return int(match.group(1), 16) or None if match else None

    def input_focus(self):
        out = self.display.run(["xdotool", "getwindowfocus"], check=False).stdout.strip()
        return int(out) if out.isdigit() else None

    def focus_state(self, run):
        return "_NET_ACTIVE_WINDOW %s, input focus %s, gadget %#x, _NET_WM_STATE %s" % (
            hex(self.active_window() or 0), hex(self.input_focus() or 0), run.wid, sorted(run.net_wm_state()))

    def start_other_window(self):
        """An ordinary window with the focus, given by a click as a user gives it: xev, which
        every desktop places where it asks to stand; where a click does not focus it, as twm
        focuses only windows that say they take input (xev sets no WM_HINTS), a terminal, which
        does (noted)."""
        proc = harness._spawn(["xev", "-name", OTHER_TITLE, "-geometry", "%dx%d+%d+%d" % (OTHER_SIZE + OTHER_PLACE)],
                              env=self.display.env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.addCleanup(harness._stop, proc)
        wid = wait_until(lambda: (self.display.search("--name", "^%s$" % OTHER_TITLE) or [None])[0], timeout=10,
                         message="the other window did not appear")
        if self.click_to_focus(wid):
            return wid
        harness._stop(proc)
        wait_until(lambda: not self.display.search("--name", "^%s$" % OTHER_TITLE), timeout=5,
                   message="xev's window stayed after it ended")
        _, wid = self.start_terminal(OTHER_TITLE, OTHER_SIZE, OTHER_PLACE)
        if not self.click_to_focus(wid):
            self.fail("a click did not give the other window the focus")
        self.note("a click did not focus xev, which sets no WM_HINTS; a terminal was focused instead")
        return wid

    def click_to_focus(self, wid):
        x, y, w, h = self.settled_geometry(wid)
        # Near its lower left corner: a tiling desktop may make it as large as the screen, with
        # the gadget floating over its middle.
        self.display.click(x + OTHER_CLICK, y + h - OTHER_CLICK)
        try:
            wait_until(lambda: self.input_focus() == wid, timeout=5)
        except AssertionError:
            return False
        return True

    def focus_gadget(self, run):
        run.click(PLATE)
        self.wait_focused(run, "after a click on its plate")

    def wait_focused(self, run, step):
        try:
            wait_until(lambda: self.input_focus() == run.wid and self.active_window() in (run.wid, None), timeout=5)
        except AssertionError:
            self.fail("the gadget does not have the focus %s: %s" % (step, self.focus_state(run)))

    def assert_shift_f10_opens_the_menu(self, run, step):
        self.display.keys("shift+F10")
        popup = wait_until(run.popups, timeout=3, message="Shift+F10 opened no menu %s: %s"
                           % (step, self.focus_state(run)))[0]
        x, y = run.at(TEXT)
        info = self.display.window_info(popup)
        self.assertLessEqual(abs(info["x"] - x), 3, "the menu does not open at the time")
        self.display.keys("Escape")
        wait_until(lambda: not run.popups(), timeout=3, message="Escape left the menu open")

    # Windows of the program.

    def lamp_lit(self, run, name):
        return self.screenshot(run, name).count_near(LAMP_RECTS[1], LIT_RED, tolerance=40) >= 30

    def open_question(self, run):
        x, y = run.at(PLATE)
        self.display.move_pointer(x, y)
        self.display.press(3)
        self.display.release(3)
        return wait_until(lambda: [w for w in self.display.search("--pid", str(run.proc.pid), "--name",
                                                                  harness.title_pattern(APP_TITLE))
                                   if w != run.wid],
                          timeout=5, message="the right press on the plate asked nothing")[0]

    def open_about(self, run):
        before = set(run.windows())
        run.menu_command(4)
        return wait_until(lambda: [w for w in run.windows() if w not in before
                                   and not self.display.window_info(w)["override_redirect"]],
                          timeout=5, message="バージョン showed no about box")[0]

    def open_viewer(self, run):
        """The viewer from the menu; it opens with the keyboard focus, as the user asked for it
        (a gadget on top that overlaps it must not keep the focus from it)."""
        run.menu_command(3)
        viewer = run.wait_for_window(HELP_TITLE)
        wait_until(lambda: self.display.window_info(viewer)["viewable"], timeout=5)
        try:
            wait_until(lambda: self.input_focus() == viewer, timeout=3)
        except AssertionError:
            self.fail("the viewer opened without the focus: %s" % self.focus_state(run))
        return viewer

    def answer_no(self, run, box):
        """Alt+N, the question's No; where the desktop takes Alt+N for itself (xmonad's refresh),
        N alone, which the question takes as well (noted)."""
        self.display.keys("alt+n")
        try:
            run.wait_gone(box, timeout=3)
        except AssertionError:
            self.display.keys("n")
            run.wait_gone(box)
            self.note("Alt+N did not answer the question (the desktop binds it); N did")

    def close_viewer(self, run, viewer):
        """Alt+F4, the window manager's close; where the desktop has no such key, the viewer's
        own CLOSE button (noted)."""
        self.display.keys("alt+F4")
        try:
            run.wait_gone(viewer, timeout=3)
        except AssertionError:
            self.note("Alt+F4 did not close the viewer (the desktop binds no such key); its CLOSE button did")
            x, y, _, _ = self.display.geometry(viewer)
            self.display.click(x + VIEWER_CLOSE[0], y + VIEWER_CLOSE[1])
            run.wait_gone(viewer)

    def assert_fits_screen(self, wid, what):
        """The window fits on the screen, frame and all; where it stands is the desktop's
        choice, noted when that is partly off the screen."""
        x, y, w, h = self.settled_geometry(wid)
        left, right, top, bottom = self.display.frame_extents(wid) or (0, 0, 0, 0)
        self.assertTrue(w + left + right <= desktops.SCREEN[0] and h + top + bottom <= desktops.SCREEN[1],
                        "%s, %dx%d with its frame, is larger than the %dx%d screen"
                        % ((what, w + left + right, h + top + bottom) + desktops.SCREEN))
        if x - left < 0 or y - top < 0 or x + w + right > desktops.SCREEN[0] or y + h + bottom > desktops.SCREEN[1]:
            self.note("%s was put at %s, partly off the screen" % (what, (x - left, y - top)))

    # The checks, one a column of the table.

    def test_place(self):
        run = self.launch_at_stored_place()
        at = self.frame_place(run)
        if at != STORED:
            self.note("opened at %s, not at the stored %s" % (at, STORED))
        self.assertEqual(run.terminate(), 0)
        self.assertEqual(self.saved_place(), STORED, "the stored place was not kept")

    def frame_place(self, run):
        """Where the window stands as a place is given: its frame's corner, where the window
        manager reports a frame or, reporting none, reparents the window into one (twm, lwm),
        else the window's own (and there where the window manager places the window, not its
        frame: landed_place). On a nested desktop the X windows around it are the
        compositor's drawing, not a frame a move places."""
        x, y, _, _ = self.settled_geometry(run.wid)
        if getattr(run, "own_corner_is_place", False):
            return x, y
        extents = self.display.frame_extents(run.wid)
        if extents:
            return x - extents[0], y - extents[2]
        corner = None if self.display.desktop.nested else self.display.reparenting_frame_corner(run.wid)
        return corner or (x, y)

    def landed_place(self, run, asked):
        """The place of a window that has just opened, asked to open at `asked`. Where the
        window manager put the window itself there and its frame elsewhere (spectrwm: a frame
        that reports no extents), the window's own corner is the place for the rest of the run,
        as a move there puts the window and not its frame."""
        run.own_corner_is_place = False
        place = self.frame_place(run)
        run.own_corner_is_place = place != asked and self.settled_geometry(run.wid)[:2] == tuple(asked)
        return self.frame_place(run)

    def test_holders_hidden(self):
        # The spare lamps and frame plates the look switches draw from stand outside the plate:
        # a window manager that makes the window larger than its look must not show them.
        run = self.launch_at_stored_place()
        _, _, w, h = self.settled_geometry(run.wid)
        if (w, h) != FRAMED_SIZE:
            self.note("the window was made %dx%d, its look is %dx%d" % ((w, h) + FRAMED_SIZE))
            image = self.screenshot(run, "desktop-enlarged.png")
            plate_w, plate_h = FRAMED_SIZE
            for rect in ((plate_w, 0, w - plate_w, h), (0, plate_h, plate_w, h - plate_h)):
                if rect[2] > 0 and rect[3] > 0:
                    colours = set(image.pixels(rect))
                    self.assertEqual(len(colours), 1, "%d colours outside the plate, in %s of the %dx%d window: "
                                     "pictures the look does not show are seen" % ((len(colours), rect, w, h)))
        self.assertEqual(run.terminate(), 0)

    def test_place_over_sessions(self):
        # Start, drag, close, start again, five times in a row: every start is where the user
        # left the window, and what is saved is where it stood, with no drift or creep.
        self.seed_settings(TEVO_Left=STORED[0] * TWIPS_PER_PIXEL, TEVO_Top=STORED[1] * TWIPS_PER_PIXEL)
        run = self.launch()
        first = self.landed_place(run, STORED)
        if first != STORED:
            # Either the window manager shifts the place asked for, or it places every window
            # itself: then a second stored place opens at the same spot.
            self.assertEqual(run.terminate(), 0)
            self.seed_settings(TEVO_Left=OTHER_STORED[0] * TWIPS_PER_PIXEL,
                               TEVO_Top=OTHER_STORED[1] * TWIPS_PER_PIXEL)
            run = self.launch()
            again = self.landed_place(run, OTHER_STORED)
            if again == first:
                self.assertEqual(run.terminate(), 0)
                self.skipTest("places every new window itself, at %s whatever is stored" % (first,))
            if again != OTHER_STORED:
                self.fail("asked to open at %s, the window stands at %s" % (OTHER_STORED, again))
            # Put where it liked the first time, where asked the second (weston, now and then,
            # obeys the place the program asks for again once the window is mapped): the
            # sessions go on from this one.
            self.note("the first start opened at %s, not at the stored %s; the second where asked" % (first, STORED))
            first = again
        left = first
        for session in range(SESSIONS):
            if session:
                run = self.launch()
                at = self.landed_place(run, left)
                self.assertEqual(at, left, "session %d opened at %s, the user left the window at %s"
                                 % (session + 1, at, left))
            before = run.geometry()[:2]
            run.drag(PLATE, *SESSION_DRAGS[session % 2])
            wait_until(lambda: run.geometry()[:2] != before, timeout=5,
                       message="session %d: the drag did not move the window" % (session + 1))
            left = self.frame_place(run)
            self.assertEqual(run.terminate(), 0)
            self.assertEqual(self.saved_place(), left, "session %d: the window stood at %s, the saved place differs"
                             % (session + 1, left))

    def test_on_top(self):
        if not self.display.supports("_NET_WM_STATE_ABOVE"):
            self.skipTest("offers no on-top state")
        run = self.launch_at_stored_place()
        _, cover = self.start_cover()
        self.assert_covered(run, cover, False, "a window raised over the gadget")
        self.assertEqual(run.terminate(), 0)

    def test_pin(self):
        run = self.launch_at_stored_place()
        other = self.start_other_window()
        stacking = self.display.supports("_NET_WM_STATE_ABOVE")
        # A tiler that shows one window a frame puts the other window in the gadget's place: it
        # unmaps the gadget, or (with no on-top state) covers it, and the screen shows one flat
        # window there, which the gadget never is.
        if not self.display.window_info(run.wid)["viewable"] or (
                not stacking and self.display.screenshot(self.artifact("desktop-pin-hidden.png"), wid=run.wid).is_flat()):
            self.skipTest("the desktop shows the other window in the gadget's place, and hides the gadget")
        self.assertTrue(self.lamp_lit(run, "desktop-pin-lit.png"), "the pin lamp is out on a first start")
        # The first click, while another window has the focus.
        run.click(PIN_LAMP)
        try:
            wait_until(lambda: not self.lamp_lit(run, "desktop-pin-out.png"), timeout=2)
        except AssertionError:
            if self.input_focus() == run.wid and self.input_focus() != other:
                self.note("a click on the pin while another window had the focus only focused the gadget")
            run.click(PIN_LAMP)
            wait_until(lambda: not self.lamp_lit(run, "desktop-pin-out.png"), timeout=2,
                       message="the pin lamp stays lit after a click")
        if stacking:
            _, cover = self.start_cover()
            self.assert_covered(run, cover, True, "the pin taken off")
            run.click(PIN_LAMP)
            self.assert_covered(run, cover, False, "the pin put back")
            run.click(PIN_LAMP)
        self.assertEqual(run.terminate(), 0)
        self.assertEqual(self.settings().get("TEVO_TorB"), "1")

    def test_drag(self):
        run = self.launch_at_stored_place()
        before = self.settled_geometry(run.wid)
        expected = run.drag(PLATE, *DRAG_BY)
        try:
            # From where it stood, not from the stored place: a window manager may have put it
            # elsewhere as it mapped it.
            wait_until(lambda: run.geometry()[:2] != before[:2], timeout=5)
        except AssertionError:
            if before[2:] != FRAMED_SIZE:
                self.skipTest("the desktop tiles the gadget (made %dx%d, its look is %dx%d): a tiled window is "
                              "not dragged to a place" % (before[2:] + FRAMED_SIZE))
            self.fail("the drag did not move the window")
        at = self.settled_geometry(run.wid)[:2]
        if at != expected:
            self.note("a drag by %s ended at %s, not at %s" % (DRAG_BY, at, expected))
        self.assertLessEqual(max(abs(at[0] - expected[0]), abs(at[1] - expected[1])), 8,
                             "the window is at %s after the drag, the pointer's travel ends at %s" % (at, expected))
        place = self.frame_place(run)
        self.assertEqual(run.terminate(), 0)
        self.assertEqual(self.saved_place(), place, "the place after the drag was not saved")

    def test_menu(self):
        run = self.launch_at_stored_place()
        x, y = run.at(TEXT)
        self.display.move_pointer(x, y)
        self.display.press(3)
        self.display.release(3)
        popup = wait_until(run.popups, timeout=3, message="a right press on the time opened no menu")[0]
        info = self.display.window_info(popup)
        self.assertLessEqual(max(abs(info["x"] - x), abs(info["y"] - y)), 3,
                             "the menu opened at %s, not at the pointer %s" % ((info["x"], info["y"]), (x, y)))
        self.display.keys("Escape")
        wait_until(lambda: not run.popups(), timeout=3, message="Escape left the menu open")
        self.assert_program_alive(run, "the menu")

    def test_about(self):
        run = self.launch_at_stored_place()
        box = self.open_about(run)
        self.assert_fits_screen(box, "the about box")
        self.display.keys("Return")
        run.wait_gone(box)
        self.assert_program_alive(run, "the about box")

    def test_question(self):
        run = self.launch_at_stored_place()
        box = self.open_question(run)
        self.assert_fits_screen(box, "the question")
        self.answer_no(run, box)
        self.assert_program_alive(run, "the question answered No")
        self.open_question(run)
        self.display.keys("alt+y")
        self.assertEqual(run.wait_exit(), 0)
        self.assertEqual(self.saved_place(), STORED, "Yes did not save the place")

    def test_help(self):
        run = self.launch_at_stored_place()
        viewer = self.open_viewer(run)
        self.assert_fits_screen(viewer, "the help viewer")
        self.close_viewer(run, viewer)
        self.assert_program_alive(run, "the help viewer closed")

    def test_no_focus_at_start(self):
        other = self.start_other_window()
        run = self.launch_at_stored_place()
        self.assertEqual(self.input_focus(), other, "the gadget took the focus at start: " + self.focus_state(run))
        self.assertIn(self.active_window(), (other, None), "the gadget became active at start: "
                      + self.focus_state(run))
        self.assertNotIn("_NET_WM_STATE_DEMANDS_ATTENTION", run.net_wm_state(),
                         "the gadget asks for attention at start")

    def test_focus_after_viewer(self):
        run = self.launch_at_stored_place()
        self.focus_gadget(run)
        viewer = self.open_viewer(run)
        self.close_viewer(run, viewer)
        self.wait_focused(run, "after the viewer closed")
        self.assert_shift_f10_opens_the_menu(run, "after the viewer closed")

    def test_focus_after_question(self):
        run = self.launch_at_stored_place()
        self.focus_gadget(run)
        box = self.open_question(run)
        wait_until(lambda: self.input_focus() == box, timeout=5, message="the question did not take the focus")
        self.answer_no(run, box)
        self.wait_focused(run, "after No")
        self.assert_shift_f10_opens_the_menu(run, "after No")

    def test_shift_f10(self):
        run = self.launch_at_stored_place()
        self.focus_gadget(run)
        self.assert_shift_f10_opens_the_menu(run, "after a click")


if __name__ == "__main__":
    harness.program_path()
    desktops.desktop_name()
    unittest.main(module="__main__", verbosity=2)
