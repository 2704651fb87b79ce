#!/usr/bin/python3
"""The help viewer and the about box, opened from the real menu: the help text on screen and on
the clipboard by every copy route, the size buttons held down, the place kept between openings,
a size its border was dragged to kept, a damaged stored size and place, the buttons' names and descriptions, the centred about box
closed by OK alone."""

import os
import re
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import harness  # noqa: E402
from harness import REPO, TEXT_RECT, wait_until  # noqa: E402

HELP_TITLE = "Virelta for Windows95 ヘルプ"
TWIPS_PER_PIXEL = 15
SCREEN_WIDTH, SCREEN_HEIGHT = 1280, 800  # the harness's display, no panel
DOWN_STEP = 800 / TWIPS_PER_PIXEL  # pixels, rounded by the window system to whole ones
ABOUT_SIZE = (430, 186)


def shipped_help_text():
    """The help text as the clipboard holds it on X11: every line ended by LF."""
    with open(os.path.join(REPO, "resources", "HELP.Dat"), "rb") as f:
        text = f.read().decode("cp932")
    lines = text.replace("\r\n", "\n").split("\n")
    if lines and lines[-1] == "":
        lines.pop()
    return "".join(line + "\n" for line in lines)


class HelpTest(harness.GadgetTestCase):

    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        # The buttons are found where a screen reader finds them.
        harness.enable_accessibility(cls.display, cls.addClassCleanup)

    def open_help(self, run):
        run.menu_command(3)
        return run.wait_for_window(HELP_TITLE)

    def button(self, name):
        def find():
            for role, spoken, box in harness.accessible_objects(self.display):
                if role == "push button" and spoken == name and box and box[2] > 0:
                    return box
            return None
        return wait_until(find, timeout=10, message="no button %r over AT-SPI" % name)

    def press_button(self, name, hold=0.0):
        x, y, w, h = self.button(name)
        self.display.move_pointer(x + w // 2, y + h // 2)
        self.display.press(1)
        time.sleep(hold)
        self.display.release(1)

    def clipboard(self):
        # As bytes: a text-mode pipe would turn the CR LF line ends into LF.
        out = subprocess.run(["xclip", "-o", "-selection", "clipboard"], env=self.display.env,
                             capture_output=True, timeout=10).stdout
        return out.decode("utf-8", errors="replace")

    def test_help_text_title_copy_size_buttons_and_place(self):
        run = self.launch()
        viewer = self.open_help(run)
        self.display.screenshot(self.artifact("help.png"), wid=viewer)

        self.press_button("ALL COPY")
        expected = shipped_help_text()
        wait_until(lambda: self.clipboard() == expected, timeout=5,
                   message="the clipboard does not hold the whole help text")

        _, _, width, height = self.display.geometry(viewer)
        self.press_button("DOWN", hold=1.0)
        grown = self.settled_geometry(viewer)
        steps = (grown[3] - height) / DOWN_STEP
        # Ten ticks of 100 ms while held, and the click's own step.
        self.assertTrue(8 <= steps <= 14, "DOWN held for a second grew the window by %.1f steps" % steps)
        self.assertEqual(grown[2], width)
        before_close = grown

        self.press_button("CLOSE")
        run.wait_gone(viewer)
        time.sleep(0.3)
        self.assertTrue(run.running, "closing the help viewer ended the program")
        again = self.open_help(run)
        # Grown past the bottom of the screen, it reopens as the user left it.
        self.assertGreater(before_close[1] + before_close[3], SCREEN_HEIGHT, "DOWN did not pass the screen's edge")
        self.assertEqual(self.settled_geometry(again), before_close, "the viewer reopened at another place or size")
        self.assertEqual(run.terminate(), 0)
        stored = self.settings()
        self.assertEqual(stored.get("BackColor"), "8421376")
        self.assertEqual(stored.get("ForeColor"), "16777215")
        self.assertIn("FormEditer_Height", stored)

    def set_clipboard(self, text):
        # xclip stays to serve the text until another program takes the clipboard.
        subprocess.run(["xclip", "-i", "-selection", "clipboard"], env=self.display.env, input=text.encode(),
                       timeout=10, check=True)

    def test_every_copy_route_puts_the_same_text(self):
        run = self.launch()
        self.open_help(run)
        expected = shipped_help_text()

        def select_all_then(copy):
            run.menu_keys("alt+o", "a")
            copy()

        routes = [
            ("ALL COPY", lambda: self.press_button("ALL COPY")),
            ("すべてを選択, then コピー", lambda: select_all_then(lambda: run.menu_keys("alt+o", "c"))),
            ("すべてを選択, then the text box's own Ctrl+C",
             lambda: select_all_then(lambda: self.display.keys("ctrl+c"))),
        ]
        for name, copy in routes:
            with self.subTest(route=name):
                self.set_clipboard("before the copy")
                wait_until(lambda: self.clipboard() == "before the copy", timeout=5,
                           message="xclip did not take the clipboard")
                copy()
                wait_until(lambda: self.clipboard() != "before the copy", timeout=5,
                           message="the copy put nothing on the clipboard")
                got = self.clipboard()
                self.assertNotIn("\r", got, "the clipboard holds CR line ends")
                self.assertEqual(got, expected)
        self.assertEqual(run.terminate(), 0)

    def test_buttons_are_named_by_their_captions(self):
        run = self.launch()
        self.open_help(run)
        explained = {"UP": "高さを縮める", "DOWN": "高さを伸ばす", "NARROW": "幅を縮める", "WIDE": "幅を広げる",
                     "ALL COPY": "すべてコピー", "CLOSE": "閉じる"}
        self.button("CLOSE")  # the viewer is on the accessibility bus
        described = {name: description for role, name, description in harness.accessible_descriptions(self.display)
                     if role == "push button"}
        for caption, description in explained.items():
            with self.subTest(button=caption):
                self.assertIn(caption, described)
                self.assertEqual(described[caption], description)
        self.assertEqual(run.terminate(), 0)

    def outer_geometry(self, wid):
        x, y, width, height = self.display.geometry(wid)
        left, right, top, bottom = self.display.frame_extents(wid) or (0, 0, 0, 0)
        return x - left, y - top, width + left + right, height + top + bottom

    def test_damaged_stored_size_and_place(self):
        huge = 2000000000
        cases = [
            # name, stored, check of the outer geometry (x, y, width, height)
            ("a size of 2000000000 twips", dict(FormEditer_Width=huge, FormEditer_Height=huge),
             lambda g: self.assertTrue(g[2] <= SCREEN_WIDTH and g[3] <= SCREEN_HEIGHT, g)),
            ("a place of 2000000000 twips", dict(FormEditer_Width=6000, FormEditer_Height=4500,
                                                 Editer_Left=huge, Editer_Top=huge),
             lambda g: self.assertEqual(g, (0, 0, 400, 300))),
            ("a place on a monitor that is gone", dict(FormEditer_Width=6000, FormEditer_Height=4500,
                                                       Editer_Left=1500 * TWIPS_PER_PIXEL,
                                                       Editer_Top=100 * TWIPS_PER_PIXEL),
             lambda g: self.assertEqual(g, (0, 0, 400, 300))),
        ]
        for name, stored, check in cases:
            with self.subTest(case=name):
                self.fresh_settings()
                self.seed_settings(**stored)
                run = self.launch()
                viewer = self.open_help(run)
                geometry = self.settled_geometry(viewer) and self.outer_geometry(viewer)
                check(geometry)
                with open("/proc/%d/status" % run.proc.pid) as f:
                    rss_kb = int(next(line for line in f if line.startswith("VmRSS:")).split()[1])
                self.assertLess(rss_kb, 400 * 1024, "the viewer took %d MB" % (rss_kb // 1024))
                self.assertEqual(run.terminate(), 0)

    def minimum_size(self, wid):
        hints = self.display.run(["xprop", "-id", str(wid), "WM_NORMAL_HINTS"]).stdout
        match = re.search(r"program specified minimum size: (\d+) by (\d+)", hints)
        self.assertIsNotNone(match, hints)
        return int(match.group(1)), int(match.group(2))

    def test_a_stored_size_below_the_least_the_window_takes_opens_at_that_least(self):
        # 15 x 15 twips is one pixel; stored sizes from a border drag (930 x 975) open as
        # stored, in test_viewer_dragged_small_by_its_border_reopens_at_that_size.
        self.seed_settings(FormEditer_Width=15, FormEditer_Height=15,
                           Editer_Left=300 * TWIPS_PER_PIXEL, Editer_Top=200 * TWIPS_PER_PIXEL)
        run = self.launch()
        viewer = self.open_help(run)
        opened = self.settled_geometry(viewer)
        self.assertEqual(opened[2:], self.minimum_size(viewer),
                         "the viewer opened at %s, not at the least it takes" % (opened,))
        outer = self.outer_geometry(viewer)
        self.assertEqual(run.terminate(), 0)
        stored = self.settings()
        self.assertEqual((stored["FormEditer_Width"], stored["FormEditer_Height"]),
                         (str(outer[2] * TWIPS_PER_PIXEL), str(outer[3] * TWIPS_PER_PIXEL)))
        again = self.launch()
        self.assertEqual(self.settled_geometry(self.open_help(again)), opened)
        self.assertEqual(again.terminate(), 0)

    def test_viewer_dragged_small_by_its_border_reopens_at_that_size(self):
        # Away from the uptime window, which stays on top at the screen's corner.
        self.seed_settings(FormEditer_Width=600 * TWIPS_PER_PIXEL, FormEditer_Height=400 * TWIPS_PER_PIXEL,
                           Editer_Left=300 * TWIPS_PER_PIXEL, Editer_Top=200 * TWIPS_PER_PIXEL)
        run = self.launch()
        viewer = self.open_help(run)
        self.settled_geometry(viewer)
        x, y, width, height = self.outer_geometry(viewer)
        # The bottom right corner of the frame, dragged past the top left one: the window
        # manager stops at the least the window takes.
        d = self.display
        corner = (x + width - 2, y + height - 2)
        d.move_pointer(*corner)
        d.press(1)
        for i in range(1, 6):
            d.move_pointer(corner[0] - (width - 10) * i // 5, corner[1] - (height - 10) * i // 5)
        d.release(1)
        d.wait_pointer_free()
        self.settled_geometry(viewer)
        small = self.outer_geometry(viewer)
        self.display.screenshot(self.artifact("help-dragged-small.png"), region=(small[0], small[1], 200, 200))
        # What UP and NARROW make at the least: 2145 x 2200 twips.
        self.assertTrue(small[2] < 143 and small[3] < 147,
                        "the border drag left the viewer at %s, no smaller than the size buttons make" % (small,))

        self.assertEqual(run.terminate(), 0)
        stored = self.settings()
        self.assertEqual((stored.get("FormEditer_Width"), stored.get("FormEditer_Height")),
                         (str(small[2] * TWIPS_PER_PIXEL), str(small[3] * TWIPS_PER_PIXEL)))
        again = self.launch()
        reopened = self.open_help(again)
        self.assertEqual(self.settled_geometry(reopened) and self.outer_geometry(reopened), small,
                         "the viewer dragged small reopened at another size or place")
        self.assertEqual(again.terminate(), 0)

    def open_about(self, run, display=None):
        display = display or self.display
        before = set(run.windows())
        run.menu_command(4)

        def about_box():
            for wid in set(run.windows()) - before:
                if display.geometry(wid)[2:] == ABOUT_SIZE:
                    return wid
            return None
        return wait_until(about_box, timeout=5, message="no about box appeared")

    def x_windows_inside(self, wid):
        """How many X windows the window holds: one per control that was made native. The
        canvas over the uptime text, which the X server draws the digits into, is none."""
        out = self.display.run(["xwininfo", "-tree", "-id", str(wid)]).stdout
        canvas = "%dx%d+%d+%d" % (TEXT_RECT[2], TEXT_RECT[3], TEXT_RECT[0], TEXT_RECT[1])
        return len([line for line in re.findall(r"^\s+0x[0-9a-f]+ .*$", out, re.M) if canvas not in line])

    def test_about_box_is_centred_and_only_ok_closes_it(self):
        run = self.launch()
        inside = self.x_windows_inside(run.wid)
        ways = (("a click on OK", lambda: self.press_button("OK")),
                ("Return on the focused OK", lambda: self.display.keys("Return")),
                ("Space on the focused OK", lambda: self.display.keys("space")))
        for way, close in ways:
            with self.subTest(closed_by=way):
                box = self.open_about(run)
                geometry = self.display.geometry(box)
                self.assertEqual(geometry, ((1280 - ABOUT_SIZE[0]) // 2, (800 - ABOUT_SIZE[1]) // 2) + ABOUT_SIZE)
                self.display.screenshot(self.artifact("about.png"), wid=box)
                self.display.keys("Escape")
                time.sleep(0.5)  # a box that Escape closed would be gone by now
                self.assertIn(box, run.windows(), "Escape closed the about box")
                close()
                run.wait_gone(box)
                time.sleep(0.3)
                self.assertTrue(run.running, "closing the about box ended the program")
                # The uptime window is still one X window, its controls drawn inside it.
                self.assertEqual(self.x_windows_inside(run.wid), inside,
                                 "X windows inside the uptime window after the about box")

    def test_about_box_is_centred_on_a_primary_monitor_right_of_another(self):
        two = harness.Display(self.test_dir, name="primary-right", monitors=((1280, 800, 1024, 0), (1024, 768, 0, 0)))
        self.addCleanup(two.stop)
        two.start()
        run = harness.Gadget(two, self.program, self.config_home, self.runtime_dir, self.test_dir, len(self.runs) + 1)
        self.runs.append(run)
        box = self.open_about(run, two)
        self.assertEqual(two.geometry(box), (1024 + (1280 - ABOUT_SIZE[0]) // 2, (800 - ABOUT_SIZE[1]) // 2) + ABOUT_SIZE)
        two.keys("Return")
        run.wait_gone(box)

if __name__ == "__main__":
    harness.main()
