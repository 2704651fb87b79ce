#!/usr/bin/python3
"""The compact look by double-click and the always-on-top lamp, as the window manager and the
screen show them, and again after a restart."""

import os
import signal
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import harness  # noqa: E402
from harness import FRAMED_SIZE, LAMP_RECTS, PANEL, PIN_LAMP, PLATE, TEXT, colorref_to_rgb, wait_until  # noqa: E402

ABOVE = "_NET_WM_STATE_ABOVE"
NO_TASKBAR = {"_NET_WM_STATE_SKIP_TASKBAR", "_NET_WM_STATE_SKIP_PAGER"}
DEFAULT_TEXT = colorref_to_rgb(49344)
DEFAULT_PANEL = (0, 0, 0)
LIT_RED = (244, 40, 24)


class CompactModeTest(harness.GadgetTestCase):

    def wait_compact(self, run, at):
        def compact():
            x, y, w, h = run.geometry()
            return (x, y) == at and w < FRAMED_SIZE[0] and h < 30
        wait_until(compact, timeout=3, message="the window did not shrink: %s" % (run.geometry(),))
        return run.geometry()

    def test_double_click_switches_to_the_text_box_and_back(self):
        run = self.launch()
        at = self.wait_geometry(run, run.drag(PLATE, 200, 150) + FRAMED_SIZE)[:2]
        compact = None
        # From the framed look a double-click on any of the three; back with one on the text box,
        # which is all the compact window shows.
        for place in (PLATE, PANEL, TEXT):
            with self.subTest(double_click_on=place):
                run.double_click(place)
                got = self.wait_compact(run, at)
                if compact is None:
                    compact = got
                    window = (0, 0) + got[2:]
                    image = self.screenshot_with_text(run, "compact.png", window, DEFAULT_TEXT, DEFAULT_PANEL)
                    # The text's box is all the window shows: no part of a lamp is left in it.
                    self.assertEqual(image.count_near(window, LIT_RED, tolerance=40), 0)
                self.assertEqual(got, compact, "the compact size differs between two switches")
                run.double_click((got[2] // 2, got[3] // 2))
                self.wait_geometry(run, at + FRAMED_SIZE, timeout=3, msg="back to framed")

    def test_a_switch_keeps_the_place_the_window_opened_at(self):
        # No drag first: where the window manager framed the window is all the program was told.
        at = (260, 140)
        self.seed_settings(TEVO_Left=at[0] * 15, TEVO_Top=at[1] * 15)
        run = self.launch()
        self.wait_geometry(run, at + FRAMED_SIZE, timeout=3, msg="opened at its stored place")
        self.settled_geometry(run.wid)
        run.double_click(PLATE)
        compact = self.wait_compact(run, at)
        run.double_click((compact[2] // 2, compact[3] // 2))
        self.wait_geometry(run, at + FRAMED_SIZE, timeout=3, msg="back to framed where it opened")
        self.assertEqual(run.terminate(signal.SIGTERM), 0)
        self.assertEqual((self.settings().get("TEVO_Left"), self.settings().get("TEVO_Top")),
                         (str(at[0] * 15), str(at[1] * 15)))

    def test_compact_look_comes_back_after_a_restart(self):
        run = self.launch()
        run.double_click(PLATE)
        compact = self.wait_compact(run, (0, 0))
        self.assertEqual(run.terminate(signal.SIGTERM), 0)
        self.assertEqual(self.settings().get("TEVO_BigSmall"), "1")
        again = self.launch()
        self.assertEqual(again.geometry(), compact)


class PinTest(harness.GadgetTestCase):

    def lamp_lit(self, run, name):
        return self.screenshot(run, name).count_near(LAMP_RECTS[1], LIT_RED, tolerance=40) >= 30

    def test_pin_lamp_clears_and_sets_on_top_across_restarts(self):
        run = self.launch()
        # Asked for once the window is mapped, so a moment after it shows.
        wait_until(lambda: ABOVE in run.net_wm_state(), timeout=3,
                   message="a first start is not on top: %s" % sorted(run.net_wm_state()))
        self.assertTrue(self.lamp_lit(run, "pin-lit.png"), "the pin lamp is out on a first start")
        placed = run.geometry()
        wid = run.wid

        run.click(PIN_LAMP)
        wait_until(lambda: ABOVE not in run.net_wm_state(), timeout=3,
                   message="_NET_WM_STATE_ABOVE is still set: %s" % sorted(run.net_wm_state()))
        self.assertTrue(NO_TASKBAR <= run.net_wm_state(), "the window gained a taskbar entry")
        # The live window changes its state; it is not replaced by a new one elsewhere.
        self.assertEqual(run.windows(), [wid])
        self.assertEqual(run.geometry(), placed)
        wait_until(lambda: not self.lamp_lit(run, "pin-out.png"), timeout=2, message="the pin lamp stays lit")
        self.assertEqual(run.terminate(signal.SIGTERM), 0)
        self.assertEqual(self.settings().get("TEVO_TorB"), "1")

        again = self.launch()
        self.assertNotIn(ABOVE, again.net_wm_state())
        self.assertTrue(NO_TASKBAR <= again.net_wm_state())
        self.assertFalse(self.lamp_lit(again, "pin-out-restarted.png"))
        again.click(PIN_LAMP)
        wait_until(lambda: ABOVE in again.net_wm_state(), timeout=3,
                   message="a second click did not set _NET_WM_STATE_ABOVE")
        wait_until(lambda: self.lamp_lit(again, "pin-lit-again.png"), timeout=2, message="the pin lamp stays out")
        self.assertEqual(again.terminate(signal.SIGTERM), 0)
        self.assertEqual(self.settings().get("TEVO_TorB"), "0")


if __name__ == "__main__":
    harness.main()
