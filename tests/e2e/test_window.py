#!/usr/bin/python3
"""The uptime window as the user meets it: where and how it opens, dragging, the exit question,
and every way of closing it ending it at once and keeping its place for the next start."""

import os
import select
import signal
import subprocess
import sys
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import harness  # noqa: E402
from harness import (FRAMED_SIZE, LAMP_RECTS, PANEL, PANEL_RECT, PLATE, PLATE_RIGHT, TEXT,  # noqa: E402
                     TEXT_RECT, TWIPS_PER_PIXEL, colorref_to_rgb, wait_until)

ON_TOP_AND_HIDDEN = {"_NET_WM_STATE_ABOVE", "_NET_WM_STATE_SKIP_TASKBAR", "_NET_WM_STATE_SKIP_PAGER"}
DEFAULT_TEXT = colorref_to_rgb(49344)
SILVER = (192, 192, 192)
BLACK = (0, 0, 0)


def is_silver(rgb):
    return max(rgb) - min(rgb) <= 8 and 160 <= min(rgb) and max(rgb) <= 224


class WindowTest(harness.GadgetTestCase):

    def assert_framed_look(self, image, text_colour):
        # Inside the panel's border the panel colour dominates and the text is drawn in its colour.
        inner_panel = (PANEL_RECT[0] + 2, PANEL_RECT[1] + 2, PANEL_RECT[2] - 4, PANEL_RECT[3] - 4)
        self.assertEqual(image.dominant(inner_panel), BLACK, "the panel is not black")
        self.assertGreaterEqual(image.count_near(TEXT_RECT, text_colour), 30,
                                "hardly any text pixels in %s" % (text_colour,))
        plate = image.dominant((0, 0) + FRAMED_SIZE, exclude=(PANEL_RECT,) + LAMP_RECTS)
        self.assertTrue(is_silver(plate), "the plate is %s, not silver" % (plate,))

    def test_first_start_is_a_borderless_framed_window_on_top_at_the_origin(self):
        run = self.launch()
        self.assertEqual(run.geometry(), (0, 0) + FRAMED_SIZE)
        # The on-top state is asked for once the window is mapped, so a moment after it shows.
        wait_until(lambda: ON_TOP_AND_HIDDEN <= run.net_wm_state(), timeout=3,
                   message="_NET_WM_STATE is %s" % sorted(run.net_wm_state()))
        self.assertEqual(self.display.frame_extents(run.wid), (0, 0, 0, 0))
        frame = self.display.parent(run.wid)
        self.assertEqual(self.display.geometry(frame), run.geometry(),
                         "the window manager's frame is larger than the window")
        self.assert_framed_look(self.screenshot(run, "framed.png"), DEFAULT_TEXT)

    def test_uptime_text_refreshes_while_running(self):
        run = self.launch()
        self.screenshot(run, "uptime-window.png")  # drawn, so a change below is the clock's
        x, y, _, _ = run.geometry()
        region = (x + TEXT_RECT[0], y + TEXT_RECT[1], TEXT_RECT[2], TEXT_RECT[3])
        path = self.artifact("uptime-text.png")
        first = self.display.screenshot(path, region=region).data
        # The seconds change within a second, and the refresh comes every 800 ms.
        wait_until(lambda: self.display.screenshot(path, region=region).data != first, timeout=2.5,
                   message="the time text did not change within 2.5 s")

    def test_drags_from_plate_text_and_panel_move_the_window_with_the_pointer(self):
        run = self.launch()
        # After a move by the window manager the button release can be lost; the next press,
        # on any of the three draggable controls, must still drag, and the point grabbed stays
        # under the pointer.
        for place, dx, dy in ((PLATE, 300, 200), (TEXT, -120, 90), (PANEL, 40, -150), (PLATE, 200, 10)):
            with self.subTest(place=place, by=(dx, dy)):
                self.wait_geometry(run, run.drag(place, dx, dy) + FRAMED_SIZE,
                                   msg="after a drag by (%+d, %+d) from %s" % (dx, dy, place))
                self.assertTrue(run.running)

    def ask_to_exit(self, run):
        before = set(run.windows())
        x, y = run.at(PLATE)
        self.display.move_pointer(x, y)
        self.display.press(3)
        self.display.release(3)
        box = run.wait_for_window(harness.APP_TITLE)
        self.assertNotIn(box, before)
        return box

    def test_no_to_the_exit_question_keeps_it_running_unchanged(self):
        run = self.launch()
        placed = self.wait_geometry(run, run.drag(PLATE, 250, 150) + FRAMED_SIZE)
        for how, keys in (("Return, No being the default", ["Return"]), ("Alt+N", ["alt+n"])):
            with self.subTest(answer=how):
                box = self.ask_to_exit(run)
                if how.startswith("Return"):
                    self.display.screenshot(self.artifact("exit-question.png"), wid=box)
                self.display.keys(*keys)
                run.wait_gone(box)
                time.sleep(0.3)  # a wrongly accepted close would end the process now
                self.assertTrue(run.running, "the program ended after answering No with %s" % how)
                self.assertEqual(run.geometry(), placed)
                self.assertTrue(ON_TOP_AND_HIDDEN <= run.net_wm_state())
        self.assertFalse(os.path.exists(self.settings_path), "answering No wrote the settings")

    def test_every_close_ends_it_at_once_and_the_next_start_reopens_where_it_was(self):
        def answer_yes(run):
            self.ask_to_exit(run)
            self.display.keys("alt+y")
            return run.wait_exit()

        def focused(run):
            self.display.run(["xdotool", "windowactivate", "--sync", str(run.wid)])

        def by_alt_f4(run):
            focused(run)
            self.display.keys("alt+F4")

        def by_window_menu(run):
            # The window manager's own menu for the window, and its last item, Close.
            focused(run)
            shown = len(self.display.search("--name", ""))
            self.display.keys("alt+space")
            wait_until(lambda: len(self.display.search("--name", "")) > shown, timeout=5,
                       message="the window manager's menu did not open")
            self.display.keys("Up", "Return")

        def by_wmctrl(run):
            # Asks the window manager to close it, as a task list does.
            self.display.run(["wmctrl", "-i", "-c", hex(run.wid)])

        def by_signal(sig):
            return lambda run: run.proc.send_signal(sig)

        session = []

        def by_end_of_session(run):
            session[0].end()

        # Each row drags from the origin, closes one way, and checks that it asked nothing
        # (but the plate's question), the file, and the next start.
        cases = (
            ("Yes to the exit question", answer_yes, [(PLATE, 300, 200)], False),
            ("Alt+F4", by_alt_f4, [(PLATE, 280, 190)], False),
            ("the window manager's menu", by_window_menu, [(PLATE, 350, 120)], False),
            ("wmctrl -c", by_wmctrl, [(TEXT, 123, 456)], False),
            ("SIGTERM", by_signal(signal.SIGTERM), [(PLATE, 420, 333)], False),
            ("SIGINT", by_signal(signal.SIGINT), [(TEXT, 611, 47)], False),
            # Partly off the left and top edges: negative positions are kept, not rescued.
            ("SIGHUP, off the top-left corner", by_signal(signal.SIGHUP),
             [(PLATE, 300, 200), (PLATE_RIGHT, -360, -230)], True),
            ("the end of the session", by_end_of_session, [(PLATE, 500, 300)], False),
        )
        for how, close, drags, off_top_left in cases:
            with self.subTest(close=how):
                # A row that failed leaves its run behind, in the way of the next one's drag.
                for left in self.runs:
                    if left.running:
                        left.kill()
                self.fresh_settings()
                if close is by_end_of_session:
                    session[:] = [SessionManager(self.display, self.test_dir)]
                    self.addCleanup(session[0].stop)
                    run = self.launch(extra_env=session[0].env)
                    session[0].wait_for("registered")
                else:
                    run = self.launch()
                for place, dx, dy in drags:
                    self.wait_geometry(run, run.drag(place, dx, dy) + FRAMED_SIZE)
                x, y, _, _ = run.geometry()
                if off_top_left:
                    self.assertTrue(x < 0 and y < 0, "the drag left the window at %s" % ((x, y),))
                if close is answer_yes:
                    status = close(run)
                else:
                    close(run)
                    status = run.wait_exit_unasked(how)
                self.assertEqual(status, 0, "exit status after %s" % how)
                stored = self.settings()
                self.assertEqual((stored.get("TEVO_Left"), stored.get("TEVO_Top")),
                                 (str(x * TWIPS_PER_PIXEL), str(y * TWIPS_PER_PIXEL)))
                # The rest of the window's settings are written as well, with their first-run values.
                self.assertEqual({k: stored.get(k) for k in ("TEVO_BackColor", "TEVO_ForeColor", "TEVO_TorB",
                                                             "TEVO_BigSmall", "TEVO_FrameNumber")},
                                 {"TEVO_BackColor": "0", "TEVO_ForeColor": "49344", "TEVO_TorB": "0",
                                  "TEVO_BigSmall": "0", "TEVO_FrameNumber": "6"})
                again = self.launch()
                self.assertEqual(again.geometry(), (x, y) + FRAMED_SIZE, "where the next start opens")
                wait_until(lambda: ON_TOP_AND_HIDDEN <= again.net_wm_state(), timeout=3)
                again.kill()


class SessionManager:
    """The session manager of tests/fixtures/: programs started with `env` join its session,
    and end() ends the session as a log-out does."""

    def __init__(self, display, workdir):
        path = os.environ.get("VIRELTA_FIXTURE_SM") or os.path.join(
            os.environ.get("VIRELTA_BUILD_DIR") or os.path.join(harness.REPO, "build"), "tests", "session-manager")
        if not os.access(path, os.X_OK):
            raise unittest.SkipTest("the fixture session manager %s is not built" % path)
        self.log_path = os.path.join(workdir, "session-manager.log")
        with open(self.log_path, "wb") as log:
            self.proc = harness._spawn([path], env=display.env, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                       stderr=log)
        self.lines = []
        self.env = dict([self._line().split("=", 1)])

    def _line(self, timeout=10):
        ready, _, _ = select.select([self.proc.stdout], [], [], timeout)
        line = self.proc.stdout.readline().decode().strip() if ready else ""
        if not line:
            raise AssertionError("the session manager said nothing within %d s; it ended with %s"
                                 % (timeout, self.proc.poll()))
        return line

    def wait_for(self, what, timeout=10):
        while what not in self.lines:
            self.lines.append(self._line(timeout))

    def end(self):
        self.proc.stdin.write(b"end\n")
        self.proc.stdin.flush()

    def stop(self):
        self.proc.stdin.close()
        harness._stop(self.proc)
        self.proc.stdout.close()


if __name__ == "__main__":
    harness.main()
