#!/usr/bin/python3
"""The options menu from real clicks: where it opens, the frame colours and the colour dialog,
each choice seen on the screen and again after a restart."""

import os
import signal
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import harness  # noqa: E402
from harness import (FRAMED_SIZE, LAMP_RECTS, OPTIONS_LAMP, PANEL, PANEL_RECT, TEXT, TEXT_RECT,  # noqa: E402
                     colorref_to_rgb, wait_until)

COLOUR_DIALOG_TITLE = "色を選択"
DEFAULT_TEXT = colorref_to_rgb(49344)
RED = (255, 0, 0)
LIT_RED = (244, 40, 24)  # the lit lamp's bar

# Keys from a freshly opened menu. A submenu opened with Right starts on its first item.
TO_RED_FRAME = ("Down", "Right", "Down", "Down", "Right", "Down", "Down", "Return")
TO_TEXT_COLOUR = ("Down", "Right", "Return")
TO_PANEL_COLOUR = ("Down", "Right", "Down", "Return")
TO_EXIT = ("Down",) * 5 + ("Return",)  # カラー, 表示サイズ変更, ヘルプ, バージョン, 終了


def plate_colour(image):
    return image.dominant((0, 0) + FRAMED_SIZE, exclude=(PANEL_RECT,) + LAMP_RECTS)


def inner(rect):
    x, y, w, h = rect
    return x + 2, y + 2, w - 4, h - 4


class MenuTest(harness.GadgetTestCase):

    def open_menu(self, run, place, button):
        """Uses a mouse button on a window-relative pixel; returns the new popup and where the
        pointer was."""
        before = set(run.popups())
        x, y = run.at(place)
        self.display.move_pointer(x, y)
        self.display.press(button)
        if button == 1:
            self.display.release(button)  # the left button's click opens it, the right's press
        popup = wait_until(lambda: (set(run.popups()) - before or {None}).pop(), timeout=3,
                           message="no menu opened on button %d at %s" % (button, place))
        if button != 1:
            self.display.release(button)
        return popup, (x, y)

    def navigate(self, run, keys):
        """Types menu keys one by one, waiting for each submenu that Right opens."""
        for key in keys:
            shown = len(run.popups())
            self.display.keys(key)
            if key == "Right":
                wait_until(lambda: len(run.popups()) > shown, timeout=3,
                           message="Right opened no submenu")
        if keys[-1] == "Return":
            wait_until(lambda: not run.popups(), timeout=3, message="the menu stayed open")

    def choose(self, run, keys):
        self.open_menu(run, TEXT, 3)
        self.navigate(run, keys)

    def test_menu_opens_at_the_pointer_from_text_panel_and_options_lamp(self):
        run = self.launch()
        sizes = set()
        for what, place, button in (("right press on the text", TEXT, 3),
                                    ("right press on the panel", PANEL, 3),
                                    ("left click on the options lamp", OPTIONS_LAMP, 1)):
            with self.subTest(opened_by=what):
                popup, pointer = self.open_menu(run, place, button)
                info = self.display.window_info(popup)
                self.assertTrue(info["override_redirect"])
                self.assertLessEqual(abs(info["x"] - pointer[0]), 2, "menu left edge vs pointer %s" % (pointer,))
                self.assertLessEqual(abs(info["y"] - pointer[1]), 2, "menu top edge vs pointer %s" % (pointer,))
                sizes.add((info["width"], info["height"]))
                if button == 1:
                    # The lamp lights while it is held and is out again while the menu is open.
                    wait_until(lambda: self.screenshot(run, "options-lamp-menu-open.png")
                               .count_near(LAMP_RECTS[0], LIT_RED, tolerance=40) == 0,
                               timeout=2, message="the options lamp is still lit with the menu open")
                else:
                    self.display.screenshot(self.artifact("menu.png"), wid=popup)
                self.display.keys("Escape")
                run.wait_gone(popup)
        self.assertEqual(len(sizes), 1, "the three ways open different menus: %s" % sizes)

    def test_options_lamp_lights_while_held(self):
        run = self.launch()
        lamp = LAMP_RECTS[0]
        self.assertEqual(self.screenshot(run, "options-lamp.png").count_near(lamp, LIT_RED, tolerance=40), 0,
                         "the options lamp is lit before it is pressed")
        x, y = run.at(OPTIONS_LAMP)
        self.display.move_pointer(x, y)
        self.display.press(1)
        try:
            wait_until(lambda: self.screenshot(run, "options-lamp-held.png")
                       .count_near(lamp, LIT_RED, tolerance=40) >= 30,
                       timeout=2, message="the options lamp does not light while the button is held")
        finally:
            self.display.release(1)

    def test_red_frame_chosen_in_the_menu_comes_back_after_exit(self):
        run = self.launch()
        silver = plate_colour(self.screenshot(run, "frame-before.png"))
        self.assertTrue(max(silver) - min(silver) <= 8, "the first plate is %s, not grey" % (silver,))
        self.choose(run, TO_RED_FRAME)

        def red_plate(image):
            r, g, b = plate_colour(image)
            return r >= 150 and g <= 90 and b <= 90

        wait_until(lambda: red_plate(self.screenshot(run, "frame-red-chosen.png")), timeout=2,
                   message="the plate did not turn red")
        self.choose(run, TO_EXIT)
        self.assertEqual(run.wait_exit(), 0)
        self.assertEqual(self.settings().get("TEVO_FrameNumber"), "2")

        again = self.launch()
        image = self.screenshot(again, "frame-red-restarted.png")
        self.assertTrue(red_plate(image), "after a restart the plate is %s" % (plate_colour(image),))
        for place in ((90, 3), (5, 45)):
            r, g, b = image.pixel(*place)
            self.assertTrue(r >= 150 and g <= 90 and b <= 90, "pixel %s is %s" % (place, (r, g, b)))

    def pick_colour(self, run, keys, html):
        self.choose(run, keys)
        dialog = run.wait_for_window(COLOUR_DIALOG_TITLE)
        self.display.keys("alt+h", "ctrl+a")  # the dialog's HTML: field
        self.display.type_text(html)
        return dialog

    def test_colour_chosen_in_the_dialog_is_shown_and_comes_back_after_a_restart(self):
        # Region and settings key of each colour command, and what the region shows by default.
        for item, keys, key, region, default in (
                ("文字の色", TO_TEXT_COLOUR, "TEVO_ForeColor", TEXT_RECT, DEFAULT_TEXT),
                ("背景の色", TO_PANEL_COLOUR, "TEVO_BackColor", inner(PANEL_RECT), (0, 0, 0))):
            with self.subTest(item=item):
                self.fresh_settings()
                run = self.launch()
                self.assertGreaterEqual(self.screenshot(run, "colour-before.png").count_near(region, default), 30)
                dialog = self.pick_colour(run, keys, "#ff0000")
                self.display.keys("Return")
                run.wait_gone(dialog)
                wait_until(lambda: self.screenshot(run, "colour-chosen.png").count_near(region, RED) >= 30,
                           timeout=2, message="%s: red does not show" % item)
                self.assertEqual(run.terminate(signal.SIGTERM), 0)
                self.assertEqual(self.settings().get(key), "255")

                again = self.launch()
                name = "text-red-restarted.png" if key == "TEVO_ForeColor" else "panel-red-restarted.png"
                image = self.screenshot(again, name)
                self.assertGreaterEqual(image.count_near(region, RED), 30, "%s: no red after a restart" % item)
                again.kill()

    def test_cancelled_colour_dialog_changes_nothing(self):
        run = self.launch()
        dialog = self.pick_colour(run, TO_TEXT_COLOUR, "#00ff00")
        self.display.keys("Escape")
        run.wait_gone(dialog)
        self.assertEqual(set(run.windows()), {run.wid}, "something else is shown after Cancel")
        image = self.screenshot(run, "colour-cancelled.png")
        self.assertEqual(image.count_near(TEXT_RECT, (0, 255, 0), tolerance=60), 0)
        self.assertGreaterEqual(image.count_near(TEXT_RECT, DEFAULT_TEXT), 30)
        self.assertEqual(run.terminate(signal.SIGTERM), 0)
        self.assertEqual(self.settings().get("TEVO_ForeColor"), "49344")


if __name__ == "__main__":
    harness.main()
