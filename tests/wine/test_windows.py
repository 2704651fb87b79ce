#!/usr/bin/python3
"""The Windows program under Wine, as a Windows user meets it: where and how it opens, the pin,
the drag, the exit question, every Windows way of ending it keeping the settings in the
registry, the help viewer with the code page 932 decoder and the portable zip from an awkward
folder. The installer has test_installer.py.

Where Wine stands in for Windows: HWND_TOPMOST and the tool window reach the X window as
_NET_WM_STATE_ABOVE and _NET_WM_STATE_SKIP_TASKBAR; the caption grab becomes a move by the window
manager; Alt+F4 and the window manager's close reach the program as the system's close command;
taskkill without /F sends the close message, as on Windows; `wineboot --end-session` sends
WM_QUERYENDSESSION and WM_ENDSESSION, as the end of a Windows session does.
"""

import os
import shutil
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from wine_harness import (LINUX_PROGRAM, ZIP, WineTestCase, harness, main,  # noqa: E402
                          odd_folder, unzip, wait_until, wine)
from harness import FRAMED_SIZE, LAMP_RECTS, PANEL_RECT, PIN_LAMP, PLATE, TEXT, TEXT_RECT  # noqa: E402
from harness import TWIPS_PER_PIXEL, colorref_to_rgb  # noqa: E402

ON_TOP = "_NET_WM_STATE_ABOVE"
NO_TASKBAR = "_NET_WM_STATE_SKIP_TASKBAR"
DEFAULT_TEXT = colorref_to_rgb(49344)
TO_RED_FRAME = ("Down", "Right", "Down", "Down", "Right", "Down", "Down", "Return")
TO_TEXT_COLOUR = ("Down", "Right", "Return")
TO_PANEL_COLOUR = ("Down", "Right", "Down", "Return")
COLOUR_DIALOG_TITLE = "色を選択"
RED = (255, 0, 0)
HELP_TITLE = "Virelta for Windows95 ヘルプ"
# Window-relative centres of the help viewer's ALL COPY and CLOSE buttons, below its menu bar.
ALL_COPY = (195, 33)
CLOSE = (195, 60)


def plate_colour(image):
    return image.dominant((0, 0) + FRAMED_SIZE, exclude=(PANEL_RECT,) + LAMP_RECTS)


def is_red(rgb):
    r, g, b = rgb
    return r >= 150 and g <= 90 and b <= 90


class WindowsWindowTest(WineTestCase):

    def ask_to_exit(self, run):
        x, y = run.at(PLATE)
        self.display.move_pointer(x, y)
        self.display.press(3)
        self.display.release(3)
        return run.wait_for_window(harness.APP_TITLE, timeout=10)

    def choose(self, run, keys):
        x, y = run.at(TEXT)
        self.display.move_pointer(x, y)
        self.display.press(3)
        self.display.release(3)
        wait_until(run.popups, timeout=5, message="the options menu did not open")
        for key in keys:
            shown = len(run.popups())
            self.display.keys(key)
            if key == "Right":
                wait_until(lambda: len(run.popups()) > shown, timeout=3, message="Right opened no submenu")
        wait_until(lambda: not run.popups(), timeout=3, message="the menu stayed open")

    def test_opens_on_top_pins_drags_asks_and_reopens_where_it_was_left(self):
        run = self.launch()
        self.wait_geometry(run, (0, 0) + FRAMED_SIZE, msg="first start")
        self.assertFalse(self.display.window_info(run.wid)["override_redirect"])
        self.assertIn(self.display.frame_extents(run.wid), (None, (0, 0, 0, 0)), "the window has a frame")
        wait_until(lambda: {ON_TOP, NO_TASKBAR} <= run.net_wm_state(), timeout=5,
                   message="not on top and out of the taskbar: %s" % run.net_wm_state())
        image = self.screenshot(run, "windows-first-start.png")
        self.assertGreaterEqual(image.count_near(TEXT_RECT, DEFAULT_TEXT, tolerance=40), 30,
                                "hardly any text pixels: is the uptime shown?")

        # The pin lamp takes it off the top and puts it back.
        run.click(PIN_LAMP)
        wait_until(lambda: ON_TOP not in run.net_wm_state(), timeout=5, message="still on top after the pin")
        time.sleep(0.7)  # two clicks closer together would be a double-click
        run.click(PIN_LAMP)
        wait_until(lambda: ON_TOP in run.net_wm_state(), timeout=5, message="not on top again")

        placed = self.wait_geometry(run, run.drag(PLATE, 300, 200) + FRAMED_SIZE, msg="after a drag")
        self.choose(run, TO_RED_FRAME)
        wait_until(lambda: is_red(plate_colour(self.screenshot(run, "windows-red.png"))), timeout=3,
                   message="the plate did not turn red")

        box = self.ask_to_exit(run)
        self.display.screenshot(self.artifact("windows-exit-question.png"), wid=box)
        self.display.keys("alt+n")
        run.wait_gone(box)
        time.sleep(0.5)
        self.assertTrue(run.running, "No ended the program")
        self.assertEqual(self.registry(), {}, "answering No wrote the settings")

        self.ask_to_exit(run)
        self.display.keys("alt+y")
        self.assertEqual(run.wait_exit(timeout=15), 0)
        self.assert_saved({"TEVO_Left": str(placed[0] * TWIPS_PER_PIXEL),
                           "TEVO_Top": str(placed[1] * TWIPS_PER_PIXEL),
                           "TEVO_FrameNumber": "2", "TEVO_TorB": "0",
                           "TEVO_ForeColor": "49344", "TEVO_BackColor": "0", "TEVO_BigSmall": "0"})

        again = self.launch()
        self.wait_geometry(again, placed, msg="second start")
        image = self.screenshot(again, "windows-reopened.png")
        self.assertTrue(is_red(plate_colour(image)), "after a restart the plate is %s" % (plate_colour(image),))

    def test_colours_chosen_in_the_dialog_reach_the_registry_and_come_back(self):
        panel = tuple(v + d for v, d in zip(PANEL_RECT, (2, 2, -4, -4)))
        for item, keys, key, region in (("文字の色", TO_TEXT_COLOUR, "TEVO_ForeColor", TEXT_RECT),
                                         ("背景の色", TO_PANEL_COLOUR, "TEVO_BackColor", panel)):
            with self.subTest(item=item):
                wine(self.display.env, "reg", "delete", r"HKCU\Software\WIN_ZORVIK", "/f", check=False)
                run = self.launch()
                self.choose(run, keys)
                dialog = run.wait_for_window(COLOUR_DIALOG_TITLE, timeout=10)
                self.display.keys("alt+h", "ctrl+a")  # the dialog's HTML: field
                self.display.type_text("#ff0000")
                self.display.keys("Return")
                run.wait_gone(dialog)
                wait_until(lambda: self.screenshot(run, "windows-colour.png").count_near(region, RED) >= 30,
                           timeout=3, message="%s: red does not show" % item)
                self.ask_to_exit(run)
                self.display.keys("alt+y")
                self.assertEqual(run.wait_exit(timeout=15), 0)
                self.assert_saved({key: "255"})

                again = self.launch()
                wait_until(lambda: self.screenshot(again, "windows-colour-again.png").count_near(region, RED) >= 30,
                           timeout=5, message="%s: no red after a restart" % item)
                wine(self.display.env, "taskkill", "/IM", "virelta.exe", check=False)
                self.assertEqual(again.wait_exit(timeout=15), 0)

    def test_every_close_ends_it_at_once_and_saves_the_settings(self):
        def by_alt_f4(run):
            # A click gives the tool window the focus, as on Windows; Alt+F4 reaches the window
            # manager, and Wine hands the program the system's close command, as Windows does.
            run.click(TEXT)
            active = lambda: self.display.run(["xdotool", "getactivewindow"], check=False).stdout.strip()
            wait_until(lambda: active() == str(run.wid), timeout=5,
                       message="a click on the time did not give the window the focus")
            self.display.keys("alt+F4")

        def by_wmctrl(run):
            self.display.run(["wmctrl", "-i", "-c", hex(run.wid)])

        def by_taskkill(run):
            # Without /F taskkill sends the program's windows the close message.
            wine(self.display.env, "taskkill", "/IM", "virelta.exe", check=False)

        def by_end_of_session(run):
            wine(self.display.env, "wineboot", "--end-session", check=False, timeout=60)

        for how, close, by in (("Alt+F4", by_alt_f4, (300, 200)),
                               ("wmctrl -c", by_wmctrl, (350, 150)),
                               ("taskkill", by_taskkill, (260, 140)),
                               ("end of the session", by_end_of_session, (410, 95))):
            with self.subTest(close=how):
                # A row that failed leaves its run behind, in the way of the next one's drag.
                for left in self.runs:
                    if left.running:
                        left.kill()
                wine(self.display.env, "reg", "delete", r"HKCU\Software\WIN_ZORVIK", "/f", check=False)
                run = self.launch()
                placed = self.wait_geometry(run, run.drag(PLATE, *by) + FRAMED_SIZE)
                close(run)
                self.assertEqual(run.wait_exit_unasked(how, timeout=15), 0, "exit status after %s" % how)
                self.assert_saved({"TEVO_Left": str(placed[0] * TWIPS_PER_PIXEL),
                                   "TEVO_Top": str(placed[1] * TWIPS_PER_PIXEL),
                                   "TEVO_TorB": "0", "TEVO_BigSmall": "0", "TEVO_FrameNumber": "6"})


# Bytes the two builds' decoders must agree on: text, half-width katakana, the NEC and IBM
# extensions, the user-defined area, and broken sequences (a lone lead byte before a line end,
# a lead byte before a space, an unassigned pair, bytes that start nothing).
HELP_BYTES = ("Virelta ヘルプ\r\n日本語の説明です。\r\n".encode("cp932")
              + b"\xb1\xb2\xb3\xdf\r\n"
              + b"\x87\x40\x87\x90\xed\x40\xfa\x40\xfa\x55\r\n"
              + b"\xf0\x40\xf9\xfc\r\n"
              + b"broken \x82\r\n"
              + b"space \x81\x20after\r\n"
              + b"unassigned \x85\x40 \xeb\x40\r\n"
              + b"lone \x80 \xa0 \xfd \xfe \xff end\r\n"
              + b"tab\there \x7f\x1a\r\n")


class WindowsHelpAndZipTest(WineTestCase):
    """The portable zip, unpacked where the path has a space and Japanese in it, run without
    the build's library path: everything it needs must be in the zip."""

    def unpacked(self):
        if not ZIP or not os.path.isfile(ZIP):
            self.skipTest("the zip is not built")
        folder = unzip(ZIP, odd_folder(self.test_dir))
        with open(os.path.join(folder, "HELP.Dat"), "wb") as f:
            f.write(HELP_BYTES)
        return folder

    def open_help(self, run):
        run.menu_command(3)
        return run.wait_for_window(HELP_TITLE, timeout=10)

    def copy_all(self, viewer):
        x, y = self.settled_geometry(viewer, timeout=10)[:2]
        self.display.click(x + ALL_COPY[0], y + ALL_COPY[1])

    def linux_decoding(self):
        """What the Linux build's help viewer puts on the clipboard for the same bytes."""
        if not LINUX_PROGRAM or not os.access(LINUX_PROGRAM, os.X_OK):
            self.skipTest("the Linux program is not built")
        folder = os.path.join(self.test_dir, "linux")
        os.makedirs(folder)
        program = os.path.join(folder, "virelta")
        shutil.copy(LINUX_PROGRAM, program)
        with open(os.path.join(folder, "HELP.Dat"), "wb") as f:
            f.write(HELP_BYTES)
        run = harness.Gadget(self.display, program, self.config_home, self.runtime_dir, self.test_dir,
                             len(self.runs) + 1, wait=False)
        self.runs.append(run)
        run.wait_mapped()
        viewer = self.open_help(run)
        self.copy_all(viewer)
        text = wait_until(self.clipboard, timeout=5, message="the Linux build copied nothing")
        run.terminate()
        return text

    def test_zip_runs_from_an_odd_folder_and_its_help_decodes_as_on_linux(self):
        expected = self.linux_decoding()
        self.assertIn("日本語の説明です。", expected)

        folder = self.unpacked()
        run = self.launch_exe(os.path.join(folder, "virelta.exe"), with_build_path=False)
        viewer = self.open_help(run)
        self.display.screenshot(self.artifact("windows-help.png"), wid=viewer)
        # The Linux run that owned the clipboard has ended, so it is empty now.
        self.copy_all(viewer)
        copied = wait_until(lambda: self.clipboard() or None, timeout=10,
                            message="ALL COPY put nothing on the clipboard")
        # Wine's bridge from the Windows clipboard to X hands text over with LF line ends where
        # Windows programs see CR LF; the characters are compared, not the line ends.
        self.assertEqual(copied.replace("\r\n", "\n"), expected.replace("\r\n", "\n"),
                         "the Windows and the Linux decodings differ")

        # The viewer's size and place come back from the registry at the next start.
        geometry = self.settled_geometry(viewer, timeout=10)
        x, y = geometry[:2]
        self.display.click(x + CLOSE[0], y + CLOSE[1])
        run.wait_gone(viewer)
        wine(self.display.env, "taskkill", "/IM", "virelta.exe", check=False)
        self.assertEqual(run.wait_exit(timeout=15), 0)
        stored = self.registry()
        self.assertIn("FormEditer_Height", stored)
        again = self.launch_exe(os.path.join(folder, "virelta.exe"), with_build_path=False)
        self.assertEqual(self.settled_geometry(self.open_help(again), timeout=10), geometry)


if __name__ == "__main__":
    main()
