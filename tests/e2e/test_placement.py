#!/usr/bin/python3
"""Under a window manager that puts every new window where it likes (the fixture of
tests/fixtures/, as tiling and Wayland desktops do): the place the user chose is not lost to
the one the window manager forced, and a move at the user's hand is still saved. Without an
on-top state on offer, the pin lamp still follows the user."""

import os
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import harness  # noqa: E402
from harness import FRAMED_SIZE, LAMP_RECTS, PIN_LAMP, PLATE, TWIPS_PER_PIXEL, wait_until  # noqa: E402

SCREEN = (1280, 800)
HELP_TITLE = "Virelta for Windows95 ヘルプ"
LIT_RED = (244, 40, 24)


def middle(size):
    return (SCREEN[0] - size[0]) // 2, (SCREEN[1] - size[1]) // 2


class PlacementTest(harness.GadgetTestCase):
    window_manager = "placing"

    def alt_drag(self, wid, by):
        """A move by the window manager at the user's hand: Alt and the left button, a moment
        after the window appeared, as a person takes (half a second or more); a move at once
        is taken for the window manager's placement."""
        time.sleep(1.0)
        x, y, w, h = self.display.geometry(wid)
        d = self.display
        # Near the top-left corner: this window manager centres every window, so the middle
        # of the viewer lies under the uptime window, and the press would take that one.
        grip = (x + min(w // 2, 10), y + min(h // 2, 10))
        d.move_pointer(*grip)
        d.run(["xdotool", "keydown", "alt"])
        try:
            d.press(1)
            d.move_pointer(grip[0] + by[0] // 2, grip[1] + by[1] // 2)
            d.move_pointer(grip[0] + by[0], grip[1] + by[1])
            d.release(1)
        finally:
            d.run(["xdotool", "keyup", "alt"])
        wait_until(lambda: self.display.geometry(wid)[:2] == (x + by[0], y + by[1]), timeout=3,
                   message="the window manager did not move the window")
        return x + by[0], y + by[1]

    def drag_at_once(self, run, by, appeared):
        """A drag on the plate as soon as the window stands where the window manager put it,
        and as quick as a hand makes one: past the drag threshold, and once the window manager
        has taken the move over, on to the end. On an idle machine it ends within the half
        second in which the program still takes a move for the window manager's; on a busy one
        it may come later, an ordinary drag: the case holds the drag to be the user's either way,
        and its name claims no more."""
        d = self.display
        x0, y0, _, _ = run.geometry()
        x, y = x0 + PLATE[0], y0 + PLATE[1]
        sx, sy = (1 if by[0] > 0 else -1), (1 if by[1] > 0 else -1)
        d.move_pointer(x, y)
        d.press(1)
        # A pixel at a time until the window follows the pointer: the window manager has it.
        travel = [0]

        def following():
            travel[0] += 1
            d.move_pointer(x + sx * travel[0], y + sy * travel[0])
            return run.geometry()[:2] != (x0, y0)
        wait_until(following, timeout=3, message="the window manager did not take the drag over")
        d.move_pointer(x + by[0], y + by[1])
        d.release(1)
        d.wait_pointer_free()
        return self.wait_geometry(run, (x0 + by[0], y0 + by[1]) + FRAMED_SIZE)[:2]

    def drag(self, run, by, appeared):
        return self.wait_geometry(run, run.drag(PLATE, *by) + FRAMED_SIZE)[:2]

    def drag_away_and_back(self, run, by, appeared):
        """Back where the window manager put it, by the user's hand: the user's place now. A
        moment after the window appeared, as a person takes (as alt_drag): a first drag within
        the half second would leave the window away when the program last looks where the
        window manager put it, and come back to another place than that."""
        time.sleep(max(0.0, 1.0 - (time.monotonic() - appeared)))
        self.wait_geometry(run, run.drag(PLATE, *by) + FRAMED_SIZE)
        back = self.wait_geometry(run, run.drag(PLATE, -by[0], -by[1]) + FRAMED_SIZE)[:2]
        self.assertEqual(back, middle(FRAMED_SIZE))
        return back

    def alt_move(self, run, by, appeared):
        return self.alt_drag(run.wid, by)

    def test_uptime_window_keeps_the_stored_place_unless_the_user_moves_it(self):
        stored = (300, 200)
        forced = middle(FRAMED_SIZE)
        # How the run ends after the forced placement: a move given the offset and the moment
        # the window appeared, which returns where the settings must then say (None: not moved,
        # the stored place). Last, whether the forced place is pictured first: a drag at once
        # has no time for that.
        cases = (
            ("not moved", None, None, True),
            ("dragged by its plate", self.drag, (-120, 90), True),
            ("dragged by its plate as soon as it stands where the window manager put it",
             self.drag_at_once, (-120, 90), False),
            ("dragged away and back onto the place the window manager chose",
             self.drag_away_and_back, (-120, 90), True),
            ("moved by the window manager at the user's hand", self.alt_move, (150, -100), True),
        )
        for name, move, by, picture_first in cases:
            with self.subTest(case=name):
                self.fresh_settings()
                self.seed_settings(TEVO_Left=stored[0] * TWIPS_PER_PIXEL, TEVO_Top=stored[1] * TWIPS_PER_PIXEL)
                run = self.launch()
                appeared = time.monotonic()
                self.wait_geometry(run, forced + FRAMED_SIZE, msg="placed by the window manager")
                if picture_first:
                    self.screenshot(run, "placement-forced.png")
                expected = move(run, by, appeared) if move else stored
                self.assertEqual(run.terminate(), 0)
                saved = self.settings()
                self.assertEqual((saved.get("TEVO_Left"), saved.get("TEVO_Top")),
                                 (str(expected[0] * TWIPS_PER_PIXEL), str(expected[1] * TWIPS_PER_PIXEL)))

    def test_help_viewer_keeps_the_stored_place_unless_the_user_moves_it(self):
        size = (600, 400)
        stored = (40, 30)
        for name, by in (("not moved", None), ("moved by the window manager at the user's hand", (-200, -120))):
            with self.subTest(case=name):
                self.fresh_settings()
                self.seed_settings(FormEditer_Width=size[0] * TWIPS_PER_PIXEL, FormEditer_Height=size[1] * TWIPS_PER_PIXEL,
                                   Editer_Left=stored[0] * TWIPS_PER_PIXEL, Editer_Top=stored[1] * TWIPS_PER_PIXEL)
                run = self.launch()
                # Where the window manager moves the window a moment after mapping it, a press
                # on the time before that lands where the window no longer is.
                self.wait_geometry(run, middle(FRAMED_SIZE) + FRAMED_SIZE, msg="placed by the window manager")
                run.menu_command(3)
                viewer = run.wait_for_window(HELP_TITLE)
                wait_until(lambda: self.display.geometry(viewer) == middle(size) + size, timeout=5,
                           message="the viewer is at %s, not where the window manager puts it"
                           % (self.display.geometry(viewer),))
                expected = stored
                if by:
                    expected = self.alt_drag(viewer, by)
                # The uptime window's shutdown closes the viewer first, which saves its place.
                self.assertEqual(run.terminate(), 0)
                saved = self.settings()
                self.assertEqual((saved.get("Editer_Left"), saved.get("Editer_Top")),
                                 (str(expected[0] * TWIPS_PER_PIXEL), str(expected[1] * TWIPS_PER_PIXEL)))


class LatePlacementTest(PlacementTest):
    """The same, where the window manager moves a window a moment after mapping it where it
    asked, as sway does with XWayland windows once their first frame is drawn."""
    window_manager = "placing-late"


class NoOnTopStateTest(harness.GadgetTestCase):
    window_manager = "placing-no-above"

    def lamp_lit(self, run, name):
        return self.screenshot(run, name).count_near(LAMP_RECTS[1], LIT_RED, tolerance=40) >= 30

    def test_pin_lamp_follows_the_user_where_no_on_top_state_is_offered(self):
        run = self.launch()
        self.assertTrue(self.lamp_lit(run, "no-above-lit.png"), "the pin lamp is out on a first start")
        run.click(PIN_LAMP)
        wait_until(lambda: not self.lamp_lit(run, "no-above-out.png"), timeout=2, message="the pin lamp stays lit")
        self.assertEqual(run.terminate(), 0)
        self.assertEqual(self.settings().get("TEVO_TorB"), "1")

        again = self.launch()
        self.assertFalse(self.lamp_lit(again, "no-above-restarted.png"))
        again.click(PIN_LAMP)
        wait_until(lambda: self.lamp_lit(again, "no-above-lit-again.png"), timeout=2, message="the pin lamp stays out")
        self.assertEqual(again.terminate(), 0)
        self.assertEqual(self.settings().get("TEVO_TorB"), "0")


if __name__ == "__main__":
    harness.main()
