#!/usr/bin/python3
"""Under a window manager that puts every new window where it likes (the fixture of
tests/fixtures/, as tiling and Wayland desktops do): the place the user chose is not lost to
the one the window manager forced, and a move at the user's hand is still saved. Without an
on-top state on offer, the pin lamp still follows the user. Under the same fixture putting
windows where they ask, in the ways window managers frame them: each session opens where the
last one left the window, and the menu opened from the keyboard stands at the time."""

import os
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import harness  # noqa: E402
from harness import FRAMED_SIZE, LAMP_RECTS, PIN_LAMP, PLATE, TEXT, TWIPS_PER_PIXEL, wait_until  # noqa: E402

SCREEN = (1280, 800)
HELP_TITLE = "Virelta for Windows95 ヘルプ"
LIT_RED = (244, 40, 24)


def middle(size):
    return (SCREEN[0] - size[0]) // 2, (SCREEN[1] - size[1]) // 2


def alt_drag(display, wid, by):
    """A move by the window manager at the user's hand: Alt and the left button, a moment
    after the window appeared, as a person takes (half a second or more); a move at once
    is taken for the window manager's placement."""
    time.sleep(1.0)
    x, y, w, h = display.geometry(wid)
    d = display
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
    wait_until(lambda: display.geometry(wid)[:2] == (x + by[0], y + by[1]), timeout=3,
               message="the window manager did not move the window")
    return x + by[0], y + by[1]


class PlacementTest(harness.GadgetTestCase):
    window_manager = "placing"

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
        return alt_drag(self.display, run.wid, by)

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
                    expected = alt_drag(self.display, viewer, by)
                # The uptime window's shutdown closes the viewer first, which saves its place.
                self.assertEqual(run.terminate(), 0)
                saved = self.settings()
                self.assertEqual((saved.get("Editer_Left"), saved.get("Editer_Top")),
                                 (str(expected[0] * TWIPS_PER_PIXEL), str(expected[1] * TWIPS_PER_PIXEL)))


class LatePlacementTest(PlacementTest):
    """The same, where the window manager moves a window a moment after mapping it where it
    asked, as sway does with XWayland windows once their first frame is drawn."""
    window_manager = "placing-late"


class FramedPlaceTest(harness.GadgetTestCase):
    """A window manager that puts the frame it reparents a window into where the window asked,
    the window inside it below a title bar, and reports no frame extents (as twm and lwm)."""
    window_manager = "placing-framed"
    # Where the program's own window stands from the place it asked for: inside the frame.
    inside = (5, 21)
    # The X border the window manager gives the window itself, inside that place.
    border = 0

    def stands_at(self, wid, place):
        """Waits until the window with its frame stands at the place (the frame's corner)."""
        expected = (place[0] + self.inside[0], place[1] + self.inside[1])
        try:
            wait_until(lambda: self.display.geometry(wid)[:2] == expected, timeout=5)
        except AssertionError:
            x, y = self.display.geometry(wid)[:2]
            self.fail("the window stands at %s, %s off the place %s"
                      % ((x - self.inside[0], y - self.inside[1]), (x - expected[0], y - expected[1]), place))

    def saved_place(self, left, top):
        saved = self.settings()
        return int(saved[left]) // TWIPS_PER_PIXEL, int(saved[top]) // TWIPS_PER_PIXEL

    def test_each_session_opens_where_the_last_one_left_the_gadget(self):
        place = (300, 200)
        self.seed_settings(TEVO_Left=place[0] * TWIPS_PER_PIXEL, TEVO_Top=place[1] * TWIPS_PER_PIXEL)
        for session in range(3):
            with self.subTest(session=session):
                run = self.launch()
                self.stands_at(run.wid, place)
                run.drag(PLATE, 40, 30)
                place = (place[0] + 40, place[1] + 30)
                self.stands_at(run.wid, place)
                self.assertEqual(run.terminate(), 0)
                self.assertEqual(self.saved_place("TEVO_Left", "TEVO_Top"), place)

    def test_help_viewer_opens_where_it_was_left(self):
        size = (600, 400)
        place = (40, 30)
        self.seed_settings(FormEditer_Width=size[0] * TWIPS_PER_PIXEL, FormEditer_Height=size[1] * TWIPS_PER_PIXEL,
                           Editer_Left=place[0] * TWIPS_PER_PIXEL, Editer_Top=place[1] * TWIPS_PER_PIXEL)
        for session in range(2):
            with self.subTest(session=session):
                run = self.launch()
                run.menu_command(3)
                viewer = run.wait_for_window(HELP_TITLE)
                self.stands_at(viewer, place)
                place = alt_drag(self.display, viewer, (200, 120))
                place = (place[0] - self.inside[0], place[1] - self.inside[1])
                self.assertEqual(run.terminate(), 0)
                self.assertEqual(self.saved_place("Editer_Left", "Editer_Top"), place)

    def test_menu_opened_from_the_keyboard_stands_at_the_time(self):
        self.seed_settings(TEVO_Left=300 * TWIPS_PER_PIXEL, TEVO_Top=200 * TWIPS_PER_PIXEL)
        run = self.launch()
        self.stands_at(run.wid, (300, 200))
        run.click(PLATE)
        wait_until(lambda: self.display.run(["xdotool", "getwindowfocus"]).stdout.strip() == str(run.wid),
                   timeout=5, message="a click on the plate did not give the gadget the focus")
        for name, keys in (("Shift+F10", ["shift+F10"]), ("the Menu key", ["Menu"]),
                           ("the options lamp's Space", ["Tab", "space"])):
            with self.subTest(opened_by=name):
                self.display.keys(*keys)
                popup = wait_until(run.popups, timeout=3, message="%s opened no menu" % name)[0]
                x, y = self.display.geometry(run.wid)[:2]
                at = (x + self.border + TEXT[0], y + self.border + TEXT[1])
                # Within a pixel of the time's middle; off by a frame or a border is the fault.
                menu = self.display.geometry(popup)[:2]
                self.assertLessEqual(max(abs(menu[0] - at[0]), abs(menu[1] - at[1])), 1,
                                     "the menu opened at %s, not at the time's middle %s" % (menu, at))
                self.display.keys("Escape")
                wait_until(lambda: not run.popups(), timeout=3, message="Escape left the menu open")
        self.assertEqual(run.terminate(), 0)


class FrameExtentsPlaceTest(FramedPlaceTest):
    """The same where the window manager reports the frame in _NET_FRAME_EXTENTS and keeps its
    room beside the window rather than putting the window in it."""
    window_manager = "placing-extents"


class OwnBorderPlaceTest(FramedPlaceTest):
    """The same where the window manager gives the window an X border of its own and no frame
    (as bspwm)."""
    window_manager = "placing-border"
    inside = (0, 0)  # the window's geometry includes its border
    border = 2


class ShiftedAtMapPlaceTest(FramedPlaceTest):
    """The same where the window manager puts a new window off the place it asked for, yet
    follows a move the program asks for once it is mapped (as i3)."""
    window_manager = "placing-shifting"
    inside = (0, 0)


class WindowPlacedInFrameTest(FramedPlaceTest):
    """The same where the window manager puts the window itself where a move asks, not its
    frame, and reports no frame extents (as spectrwm)."""
    window_manager = "placing-framed-window"
    inside = (0, 0)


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
