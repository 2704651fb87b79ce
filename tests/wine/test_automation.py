#!/usr/bin/python3
"""The Windows program as a screen reader and a keyboard user meet it under Wine.

A screen reader's view is read through UI Automation's flat core API with a client of our own
(uia_walk.cpp, `uia-walk`): Wine 8.0 registers no COM client and stubs the pattern calls, so
names, roles, states and the tree are what can be read here. The keys are real ones, through
XTEST, to whichever window has the focus.
"""

import json
import os
import re
import subprocess
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from wine_harness import (SETTINGS_KEY, WINE_RUN, WineTestCase, harness, main, wait_until, wine,  # noqa: E402
                          wine_env)
from harness import APP_TITLE, PLATE, TEXT, TEXT_RECT  # noqa: E402

UIA_WALK = os.environ.get("VIRELTA_UIA_WALK")
BARE_BUTTON = os.environ.get("VIRELTA_BARE_BUTTON")
TIME = re.compile(r"^\d{2,}時間\d{2}分\d{2}秒$")
ON_TOP = "_NET_WM_STATE_ABOVE"
# UI Automation's control types.
WINDOW = 50032
BUTTON = 50000
CHECK_BOX = 50002
TEXT_CONTROL = 50020
LAMPS = ("オプション", "常に手前に表示")
# Beyond the client's own limit for one call, so that its watchdog ends a hung call first.
CLIENT_TIMEOUT = 60


class WindowsAutomationTest(WineTestCase):

    def setUp(self):
        super().setUp()
        if not UIA_WALK or not os.path.isfile(UIA_WALK):
            self.skipTest("the UI Automation client is not built")

    def uia(self, *args, call_ms=20000):
        """(exit status, the objects printed) of one run of the client."""
        done = subprocess.run([WINE_RUN, UIA_WALK, "--timeout", str(call_ms)] + list(args),
                              env=wine_env(self.display.env), capture_output=True, timeout=CLIENT_TIMEOUT)
        lines = done.stdout.decode("utf-8", "replace").splitlines()
        return done.returncode, [json.loads(line) for line in lines if line.startswith("{")]

    def top_level(self, **match):
        """The visible top-level window whose properties include `match`, once there is one."""
        def found():
            for window in self.uia("windows")[1]:
                if all(window.get(k) == v for k, v in match.items()):
                    return window
            return None
        return wait_until(found, timeout=10, interval=0.3, message="no window with %s over UI Automation" % match)

    def gadget(self):
        return self.top_level(AutomationId="FormZorvik")

    def text_pixels(self, run):
        return self.screenshot(run, "windows-uia-time.png").pixels(TEXT_RECT)

    def wait_ticking(self, run, message):
        """Waits for the time to change, both as read by UI Automation and as shown."""
        first = self.gadget()["FullDescription"]
        shown = self.text_pixels(run)
        wait_until(lambda: self.gadget()["FullDescription"] != first, timeout=5, interval=0.3,
                   message="%s: the time read does not change from %s" % (message, first))
        wait_until(lambda: self.text_pixels(run) != shown, timeout=5, interval=0.3,
                   message="%s: the time shown does not change" % message)

    def focus(self, run):
        # A click gives the tool window the focus, as on Windows.
        run.click(TEXT)
        wait_until(lambda: self.active_window() == str(run.wid), timeout=5,
                   message="a click on the time did not give the window the focus")

    def active_window(self):
        return self.display.run(["xdotool", "getactivewindow"], check=False).stdout.strip()

    def describe_active(self):
        wid = self.active_window()
        name = self.display.run(["xdotool", "getwindowname", wid], check=False).stdout.strip() if wid else ""
        return "window %s %r" % (wid, name)

    def open_menu(self, run, key):
        self.display.keys(key)
        popup = wait_until(run.popups, timeout=5, message="%s opened no menu" % key)[0]
        return popup

    def close_menu(self, run):
        self.display.keys("Escape")
        wait_until(lambda: not run.popups(), timeout=3, message="Escape left the menu open")

    def test_the_window_reads_its_name_role_state_and_the_ticking_time(self):
        run = self.launch()
        window = self.gadget()
        self.assertEqual(window["title"], "Form1")
        self.assertEqual(window["Name"], APP_TITLE)
        self.assertEqual(window["ControlType"], WINDOW)
        self.assertRegex(window["FullDescription"], TIME)
        self.assertIs(window["IsEnabled"], True)
        self.assertIs(window["IsKeyboardFocusable"], True)
        self.wait_ticking(run, "before any walk")

    def test_a_walk_reads_the_lamps_and_the_time_and_leaves_the_clock_ticking(self):
        # In the compact look the lamps are hidden, and a screen reader is not shown them.
        for look, big_small, lamps in (("framed", "0", {"オプション": BUTTON, "常に手前に表示": CHECK_BOX}),
                                       ("compact", "1", {})):
            with self.subTest(look=look):
                for left in self.runs:
                    if left.running:
                        left.kill()
                wine(self.display.env, "reg", "add", SETTINGS_KEY, "/v", "TEVO_BigSmall", "/t", "REG_SZ",
                     "/d", big_small, "/f")
                run = self.launch()
                status, nodes = self.uia("walk", self.gadget()["hwnd"])
                self.assertEqual(status, 0, "the walk did not end: %s" % nodes[-1:])
                self.assertEqual(nodes[0]["Name"], APP_TITLE)
                children = {node["Name"]: node for node in nodes if node.get("depth") == 1 and node["Name"]}
                self.assertEqual({name: children[name]["ControlType"] for name in LAMPS if name in children},
                                 lamps)
                for name in lamps:
                    self.assertIs(children[name]["IsKeyboardFocusable"], True, name)
                times = [node for name, node in children.items() if TIME.match(name)]
                self.assertEqual([node["ControlType"] for node in times], [TEXT_CONTROL],
                                 "the time's label: %s" % children)
                self.wait_ticking(run, "after the walk")

    def test_without_its_guard_a_walk_of_the_gadget_hangs(self):
        # The guard is still needed: with it switched off, the walk of the gadget hangs in the
        # same call as the bare window's.
        self.display.env["VIRELTA_WITHOUT_WORKAROUNDS"] = "wine-automation-deadlock"
        self.addCleanup(self.display.env.pop, "VIRELTA_WITHOUT_WORKAROUNDS", None)
        self.launch()
        status, nodes = self.uia("walk", self.gadget()["hwnd"], call_ms=4000)
        self.assertEqual((status, nodes[-1].get("hung") if nodes else None), (3, "UiaNavigate FirstChild"),
                         "the walk of the gadget without its guard ended: does this Wine still deadlock? %s"
                         % nodes)

    def test_a_bare_qt_window_stays_frozen_after_the_same_walk(self):
        # What Wine 8.0 and Qt do without us: the gadget's guard is what keeps it alive.
        if not BARE_BUTTON or not os.path.isfile(BARE_BUTTON):
            self.skipTest("the bare Qt program is not built")
        log = open(os.path.join(self.test_dir, "bare.log"), "wb")
        bare = subprocess.Popen([WINE_RUN, BARE_BUTTON], env=wine_env(self.display.env), stdout=log,
                                stderr=subprocess.STDOUT)
        log.close()
        self.addCleanup(lambda: (bare.kill(), bare.wait()))
        # The first program in a fresh Wine server takes a while to start.
        wait_until(lambda: self.display.search("--name", "^Bare$"), timeout=30, message="the bare window did not show")
        window = self.top_level(Name="Bare", ClassName="QWidget")
        status, nodes = self.uia("walk", window["hwnd"], call_ms=4000)
        self.assertEqual((status, nodes[-1].get("hung")), (3, "UiaNavigate FirstChild"),
                         "the walk of a bare Qt window ended: does this Wine still deadlock? %s" % nodes)
        # Frozen for good: the window no longer answers UI Automation at all.
        status, nodes = self.uia("walk", window["hwnd"], call_ms=4000)
        self.assertEqual((status, nodes[-1].get("hung")), (3, "UiaNodeFromHandle"), nodes)

    def test_the_menu_the_question_and_the_about_box_read_by_name(self):
        run = self.launch()
        self.focus(run)
        self.open_menu(run, "shift+F10")
        menu = self.top_level(ClassName="QMenu")
        self.assertEqual((menu["Name"], menu["AutomationId"], menu["ControlType"]),
                         ("オプション", "FormZorvikSet.MnuOption", WINDOW))
        self.close_menu(run)

        run.click(PLATE, button=3)
        question = self.top_level(ClassName="QMessageBox")
        self.assertEqual((question["Name"], question["FullDescription"]), (APP_TITLE, "終了しますか？"))
        self.display.keys("alt+n")
        wait_until(lambda: not run.display.search("--pid", str(run.proc.pid), "--name",
                                                  harness.title_pattern(APP_TITLE)),
                   timeout=5, message="No left the question open")

        run.menu_command(4)
        about = self.top_level(ClassName="FormZorvikVersion")
        self.assertEqual((about["Name"], about["ControlType"]), ("Form1", WINDOW))
        self.display.keys("Return")
        wait_until(lambda: not [w for w in self.uia("windows")[1] if w.get("ClassName") == "FormZorvikVersion"],
                   timeout=5, interval=0.3, message="Enter left the about box open")
        self.assertTrue(run.running)

    def test_the_keyboard_alone(self):
        run = self.launch()
        self.focus(run)

        # Shift+F10 and the Menu key open the menu at the time.
        x, y = run.at(TEXT)
        for key in ("shift+F10", "Menu"):
            with self.subTest(key=key):
                info = self.display.window_info(self.open_menu(run, key))
                self.assertLessEqual(abs(info["x"] - x), 3, "%s: the menu opens at the time" % key)
                self.close_menu(run)

        # Tab reaches the options lamp first, Space presses it; then the pin.
        self.display.keys("Tab")
        self.display.keys("space")
        wait_until(run.popups, timeout=5, message="Tab and Space did not press the options lamp")
        self.close_menu(run)
        self.display.keys("Tab")
        self.display.keys("space")
        wait_until(lambda: ON_TOP not in run.net_wm_state(), timeout=5,
                   message="Tab and Space did not press the pin")

        # Alt+F4 closes it at once, with the settings saved.
        self.focus(run)
        self.display.keys("alt+F4")
        self.assertEqual(run.wait_exit_unasked("Alt+F4", timeout=15), 0)
        self.assert_saved({"TEVO_TorB": "1"})

    # Not ours, kept as known: under Wine, as on Windows, the system gives the gadget back its
    # activation when a box it owns closes, but Wine 8.0 never asks the window manager to
    # activate a window the manager places (winex11.drv's SetFocus moves the X focus only for
    # windows it places itself, and it sends no _NET_ACTIVE_WINDOW), and neither openbox nor
    # IceWM gives it back to the gadget by itself: the X focus goes to the window manager's own
    # window, and the keys are lost. On Linux the gadget asks for the focus
    # itself (_NET_ACTIVE_WINDOW), which no Windows call becomes under Wine.
    def keys_reach_the_gadget_after(self, run, what):
        wait_until(lambda: self.active_window() == str(run.wid), timeout=5,
                   message="the gadget is not active after %s: %s" % (what, self.describe_active()))
        self.open_menu(run, "shift+F10")
        self.close_menu(run)

    @unittest.expectedFailure
    def test_the_focus_comes_back_after_no(self):
        run = self.launch()
        self.focus(run)
        run.click(PLATE, button=3)
        box = run.wait_for_window(APP_TITLE, timeout=10)
        self.display.keys("alt+n")
        run.wait_gone(box)
        self.keys_reach_the_gadget_after(run, "No")

    @unittest.expectedFailure
    def test_the_focus_comes_back_after_the_about_box(self):
        run = self.launch()
        self.focus(run)
        self.open_menu(run, "shift+F10")
        self.display.keys(*(["Down"] * 4 + ["Return"]))
        self.top_level(ClassName="FormZorvikVersion")
        self.display.keys("Return")
        wait_until(lambda: not [w for w in self.uia("windows")[1] if w.get("ClassName") == "FormZorvikVersion"],
                   timeout=5, interval=0.3, message="Enter left the about box open")
        self.keys_reach_the_gadget_after(run, "the about box")


if __name__ == "__main__":
    main()
