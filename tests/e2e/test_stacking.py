#!/usr/bin/python3
"""The pin lamp and the real stacking: whether another window, raised over the gadget, covers it,
seen on the screen. Runs under the window manager it is given (--wm=, $VIRELTA_WM), as some
window managers hold on to the on-top state a window starts with."""

import os
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import harness  # noqa: E402
from harness import PANEL_RECT, PIN_LAMP, TWIPS_PER_PIXEL, wait_until  # noqa: E402

COVER = (255, 0, 255)
BLACK = (0, 0, 0)
GADGET_AT = (300, 200)
COVER_SIZE = (400, 300)
COVER_AWAY = (800, 420)


class Covering:
    """An ordinary window put over the gadget, and what the screen then shows of the gadget."""

    def start_cover(self):
        """An ordinary window in one flat colour, for putting over the gadget."""
        proc = harness._spawn(["xlogo", "-geometry", "%dx%d+%d+%d" % (COVER_SIZE + COVER_AWAY),
                               "-bg", "#ff00ff", "-fg", "#ff00ff"],
                              env=self.display.env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.addCleanup(harness._stop, proc)
        wid = wait_until(lambda: (self.display.search("--class", "^xlogo$") or [None])[0], timeout=5,
                         message="the covering window did not appear")
        return proc, wid

    def put_cover(self, cover, x, y):
        """Moves the covering window's frame roughly to (x, y): the window manager may keep its
        title bar in view or count the frame in, so only the move itself is waited for."""
        before = self.display.geometry(cover)
        self.display.run(["xdotool", "windowmove", "--sync", str(cover), str(x), str(y)], check=False)
        wait_until(lambda: self.display.geometry(cover) != before, timeout=3,
                   message="the covering window did not move towards %s" % ((x, y),))

    def shown_in_panel(self, run):
        """The colour that dominates the inside of the gadget's panel, as the screen shows it."""
        x, y, _, _ = run.geometry()
        px, py, pw, ph = PANEL_RECT
        region = (x + px + 3, y + py + 3, pw - 6, ph - 6)
        return self.display.screenshot(self.artifact("stacking.png"), region=region).dominant(
            (0, 0, pw - 6, ph - 6))

    def check_cover_placed(self, run, cover, step):
        """Where the cover stands before it is raised: this suite's window managers put it where
        asked; the desktop checks, on desktops that may not, look."""

    def assert_covered(self, run, cover, covered, step):
        gx, gy, _, _ = run.geometry()
        self.put_cover(cover, gx - 100, gy - 100)
        self.check_cover_placed(run, cover, step)
        self.display.activate(cover)
        self.display.run(["xdotool", "windowraise", str(cover)], check=False)
        expected = COVER if covered else BLACK
        try:
            wait_until(lambda: self.shown_in_panel(run) == expected, timeout=3)
        except AssertionError:
            self.fail("%s: the gadget's panel shows %s, expected %s (%s); _NET_WM_STATE %s"
                      % (step, self.shown_in_panel(run), expected, "covered" if covered else "on top",
                         sorted(run.net_wm_state())))
        # Stays so: a window manager that restacks a moment later would show it now.
        time.sleep(0.3)
        self.assertEqual(self.shown_in_panel(run), expected, step)
        self.put_cover(cover, *COVER_AWAY)


class StackingTest(Covering, harness.GadgetTestCase):

    def test_pin_lamp_takes_the_gadget_off_the_top_and_back(self):
        # Stored pin state, then whether the cover hides it before and after each of two clicks.
        cases = (("first start, kept on top", None, (False, True, False)),
                 ("stored as a normal window", 1, (True, False, True)))
        for name, stored, covered in cases:
            with self.subTest(start=name):
                self.fresh_settings()
                seed = {"TEVO_Left": GADGET_AT[0] * TWIPS_PER_PIXEL, "TEVO_Top": GADGET_AT[1] * TWIPS_PER_PIXEL}
                if stored is not None:
                    seed["TEVO_TorB"] = stored
                self.seed_settings(**seed)
                run = self.launch()
                self.screenshot(run, "stacking-start.png")
                proc, cover = self.start_cover()
                try:
                    for i, expected in enumerate(covered):
                        if i:
                            run.click(PIN_LAMP)
                        self.assert_covered(run, cover, expected, "%s, after %d click(s)" % (name, i))
                except AssertionError:
                    run.kill()  # so that the next row does not start under it
                    raise
                finally:
                    harness._stop(proc)
                self.assertEqual(run.terminate(), 0)
                self.assertEqual(self.settings().get("TEVO_TorB"), "1" if covered[-1] else "0")


if __name__ == "__main__":
    harness.main()
