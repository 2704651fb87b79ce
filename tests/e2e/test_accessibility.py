#!/usr/bin/python3
"""What a screen reader reads of the gadget over AT-SPI, and what the keyboard alone does with
it: the window's name and the time, the lamps as buttons, the keys, where the focus goes, and
the help text's lines where they are drawn."""

import os
import re
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import harness  # noqa: E402
from harness import PIN_LAMP, wait_until  # noqa: E402

TIME = re.compile(r"^label\t\d{2,}時間\d{2}分\d{2}秒$", re.M)
APP = harness.APP_TITLE
HELP_TEXT = "ヘルプの本文"
STOP_MESSAGE = "起動後\u300048日経過しました。これ以上の計測はできません。強制終了します。"
HELP_FILE = os.path.join(harness.REPO, "resources", "help.txt")


class AccessibilityTest(harness.GadgetTestCase):

    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        harness.enable_accessibility(cls.display, cls.addClassCleanup)

    def names(self):
        return "\n".join("%s\t%s" % (role, name) for role, name, _ in harness.accessible_objects(self.display))

    def objects(self):
        return {o.name: o for o in harness.accessible_objects(self.display)}

    def one(self, name, timeout=10):
        return wait_until(lambda: self.objects().get(name), timeout=timeout,
                          message="no accessible object named %r" % name)

    def focused(self):
        found = [o for o in harness.accessible_objects(self.display) if "focused" in o.states]
        return found[0].name if found else None

    def active_window(self):
        return self.display.run(["xdotool", "getactivewindow"], check=False).stdout.strip()

    def test_the_time_and_the_lamps_have_names(self):
        self.launch()
        tree = wait_until(lambda: (lambda t: t if TIME.search(t) else None)(self.names()), timeout=10,
                          message="no label with the time over AT-SPI")
        self.assertIn("\tオプション", tree)
        self.assertIn("\t常に手前に表示", tree)
        # The name follows the shown time.
        first = TIME.search(tree).group(0)
        wait_until(lambda: TIME.search(self.names()).group(0) != first, timeout=5,
                   message="the time read over AT-SPI does not change")

    def test_the_window_is_named_and_the_lamps_are_buttons(self):
        run = self.launch()
        window = self.one(APP)
        self.assertEqual(window.role, "frame")
        self.assertRegex(window.description, r"^\d{2,}時間\d{2}分\d{2}秒$")
        self.assertEqual(self.display.prop(run.wid, "WM_NAME"), '"Form1"')
        self.assertIn("\tVirelta for Windows95\n", self.names() + "\n")

        options = self.one("オプション")
        self.assertEqual(options.role, "push button")
        self.assertIn("Press", options.actions)
        self.assertIn("focusable", options.states)

        # The pin is on and off, by a click as by its action, and says so.
        pin = self.one("常に手前に表示")
        self.assertEqual(pin.role, "check box")
        self.assertIn("checked", pin.states)
        self.assertIn("Toggle", pin.actions)
        run.click(PIN_LAMP)
        wait_until(lambda: "checked" not in self.objects()["常に手前に表示"].states, timeout=5,
                   message="the pin still reads as checked after a click")
        wait_until(lambda: "_NET_WM_STATE_ABOVE" not in run.net_wm_state(), timeout=5,
                   message="the click did not release the window from the top")
        harness.accessible_action(self.display, "常に手前に表示", "Toggle")
        wait_until(lambda: "checked" in self.objects()["常に手前に表示"].states, timeout=5,
                   message="the pin's action did not turn it on")
        wait_until(lambda: "_NET_WM_STATE_ABOVE" in run.net_wm_state(), timeout=5,
                   message="the pin's action did not put the window on top")

    def test_the_keyboard_alone(self):
        # Something else has the focus when the gadget starts, and keeps it.
        other = subprocess.Popen(["xev", "-name", "work"], env=self.display.env, stdout=subprocess.DEVNULL)
        self.addCleanup(other.kill)
        other_wid = wait_until(lambda: self.display.search("--name", "^work$"), timeout=5)[0]
        self.display.run(["xdotool", "windowactivate", "--sync", str(other_wid)])
        run = self.launch()
        self.one(APP)
        self.assertEqual(self.active_window(), str(other_wid), "the gadget took the focus at start")

        # The window manager's focus keys give it the focus: the window itself holds it.
        self.display.run(["xdotool", "windowactivate", "--sync", str(run.wid)])
        wait_until(lambda: self.focused() == APP, timeout=5, message="the window does not hold the focus")

        self.display.keys("shift+F10")
        popup = wait_until(run.popups, timeout=3, message="Shift+F10 opened no menu")[0]
        x, y = run.at(harness.TEXT)
        info = self.display.window_info(popup)
        self.assertLessEqual(abs(info["x"] - x), 3, "the menu opens at the time")
        self.display.keys("Escape")
        wait_until(lambda: not run.popups(), timeout=3, message="Escape left the menu open")
        wait_until(lambda: self.focused() == APP, timeout=5, message="the focus did not come back after the menu")

        # Tab goes between the lamps; Space presses the focused one.
        self.display.keys("Tab")
        wait_until(lambda: self.focused() == "オプション", timeout=5, message="Tab did not reach the options lamp")
        self.display.keys("Tab")
        wait_until(lambda: self.focused() == "常に手前に表示", timeout=5, message="Tab did not reach the pin")
        self.display.keys("space")
        wait_until(lambda: "checked" not in self.objects()["常に手前に表示"].states, timeout=5,
                   message="Space did not press the pin")
        self.display.keys("Tab")
        wait_until(lambda: self.focused() == "オプション", timeout=5, message="Tab did not go round the lamps")
        self.display.keys("Return")
        wait_until(run.popups, timeout=3, message="Enter on the options lamp opened no menu")
        self.display.keys("Escape")
        wait_until(lambda: self.focused() == "オプション", timeout=5, message="the focus did not return to the lamp")

        # Alt+F4 closes it as it closes every window, and the settings are saved.
        self.display.keys("alt+F4")
        self.assertEqual(run.wait_exit(), 0)
        self.assertEqual(self.settings().get("TEVO_TorB"), "1")

    def test_the_stop_at_1128_hours_is_told_and_ends_with_the_settings_saved(self):
        stop_ms = 1128 * 3600 * 1000
        env = self.uptime_env(stop_ms - 3000)
        run = self.launch(extra_env=env)
        x, y = run.drag(harness.PLATE, 120, 80)
        shift = int(env["VIRELTA_UPTIME_SHIFT_MS"])
        # The guard's tick comes every five seconds, and once the time reads 1128 hours.
        run.wait_for_window(APP, timeout=15)
        self.assertGreaterEqual(harness.boot_ms() + shift, stop_ms, "the message came before 1128 hours")
        self.one(STOP_MESSAGE)
        self.assertTrue(run.running, "the program ended before its message was answered")
        # Clicked, as it comes by itself and need not hold the focus.
        ok = self.one("OK")
        bx, by, bw, bh = ok.box
        self.display.click(bx + bw // 2, by + bh // 2)
        self.assertEqual(run.wait_exit(), 0)
        stored = self.settings()
        self.assertEqual((stored.get("TEVO_Left"), stored.get("TEVO_Top")), (str(x * 15), str(y * 15)))

    def test_the_lamps_of_the_compact_look_are_hidden_and_do_nothing(self):
        self.seed_settings(TEVO_BigSmall=1)
        run = self.launch()
        self.one(APP)
        for name, action in (("常に手前に表示", "Toggle"), ("オプション", "Press")):
            with self.subTest(lamp=name):
                lamp = self.one(name)
                self.assertNotIn("showing", lamp.states, "the hidden lamp shows at %s" % (lamp.box,))
                # The action returns once the program has done it.
                harness.accessible_action(self.display, name, action)
                self.assertFalse(run.popups(), "the hidden options lamp opened the menu")
                self.assertIn("checked", self.objects()["常に手前に表示"].states)
        self.assertIn("_NET_WM_STATE_ABOVE", run.net_wm_state())
        self.assertEqual(run.terminate(), 0)
        self.assertEqual((self.settings().get("TEVO_TorB"), self.settings().get("TEVO_BigSmall")), ("0", "1"))

    def test_the_focus_comes_back_after_the_about_box_and_the_viewer(self):
        run = self.launch()
        self.display.run(["xdotool", "windowactivate", "--sync", str(run.wid)])
        wait_until(lambda: self.focused() == APP, timeout=5, message="the window does not hold the focus")
        self.display.keys("Tab")
        wait_until(lambda: self.focused() == "オプション", timeout=5)

        # バージョン, four lines down, from the keyboard; OK is the box's default button.
        self.display.keys("shift+F10")
        wait_until(run.popups, timeout=3, message="Shift+F10 opened no menu")
        self.display.keys(*(["Down"] * 4 + ["Return"]))
        wait_until(lambda: self.focused() == "OK", timeout=5, message="the about box did not take the focus")
        self.display.keys("Return")
        wait_until(lambda: self.focused() == "オプション", timeout=5,
                   message="the focus did not come back after the about box")
        self.assertEqual(self.active_window(), str(run.wid))

        # ヘルプ, three lines down; the viewer closes by the window manager's Alt+F4.
        self.display.keys("shift+F10")
        wait_until(run.popups, timeout=3, message="Shift+F10 opened no menu")
        self.display.keys(*(["Down"] * 3 + ["Return"]))
        viewer = run.wait_for_window(APP + " ヘルプ")
        wait_until(lambda: self.active_window() == str(viewer), timeout=5, message="the viewer did not take the focus")
        self.display.keys("alt+F4")
        run.wait_gone(viewer)
        wait_until(lambda: self.active_window() == str(run.wid), timeout=5,
                   message="the gadget is not active after the viewer closed")
        wait_until(lambda: self.focused() == "オプション", timeout=5,
                   message="the focus did not come back after the viewer")
        self.assertTrue(run.running)

    def test_help_text_lines_are_where_they_are_drawn(self):
        run = self.launch()
        run.menu_command(3)
        box = self.one(HELP_TEXT).box
        lines = harness.accessible_lines(self.display, HELP_TEXT)
        with open(HELP_FILE, encoding="utf-8") as f:
            expected = f.read().splitlines()
        self.assertEqual([text for _, _, text in lines][:len(expected)], expected)

        shown = [(offset, extents) for offset, extents, _ in lines if box[1] <= extents[1] < box[1] + box[3]]
        self.assertGreater(len(shown), 10, "few lines on the screen: %s" % (shown,))
        for (_, above), (offset, below) in zip(shown, shown[1:]):
            self.assertGreater(above[3], 0)
            self.assertEqual(below[1], above[1] + above[3], "line at %d is not one line below the last" % offset)
            self.assertEqual(below[0], above[0])
        # The first line is at the top of the text box, and the lines out of view below it.
        self.assertLess(shown[0][1][1] - box[1], shown[0][1][3])
        self.assertTrue(all(extents[1] >= box[1] + box[3] for _, extents, _ in lines[len(shown):]))


if __name__ == "__main__":
    harness.main()
