#!/usr/bin/python3
"""What the program does when things go wrong around it: killed outright, its X server gone,
two copies at once, a settings folder it may not write, a damaged settings file, a saved
place on a screen that is gone."""

import configparser
import glob
import os
import random
import re
import shutil
import signal
import stat
import subprocess
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import harness  # noqa: E402
from harness import FRAMED_SIZE, PIN_LAMP, PLATE, TWIPS_PER_PIXEL, wait_until  # noqa: E402


HELP_TITLE = "Virelta for Windows95 ヘルプ"
MAIN_KEYS = ("TEVO_BackColor", "TEVO_ForeColor", "TEVO_Top", "TEVO_Left", "TEVO_TorB",
             "TEVO_BigSmall", "TEVO_FrameNumber")
SAVED = {"TEVO_BackColor": "255", "TEVO_ForeColor": "16711680", "TEVO_Top": "1500",
         "TEVO_Left": "3000", "TEVO_TorB": "1", "TEVO_BigSmall": "0", "TEVO_FrameNumber": "2"}


def parse_settings(path):
    """The [Settings] section of a file, which must be a valid INI file."""
    parser = configparser.ConfigParser(interpolation=None, strict=True)
    parser.optionxform = str
    with open(path, encoding="utf-8") as f:
        parser.read_file(f)
    return dict(parser["Settings"])


ALL_KEYS = MAIN_KEYS + ("BackColor", "ForeColor", "FormEditer_Width", "FormEditer_Height", "Editer_Top",
                        "Editer_Left")
OUR_LINE = re.compile(rb"^[ \t]*(%s)[ \t]*=" % b"|".join(k.encode() for k in ALL_KEYS))


def without_our_lines(content):
    """The file's bytes without the lines of the keys the program writes: what it must keep."""
    return b"".join(line for line in content.splitlines(keepends=True) if not OUR_LINE.match(line))


def assert_kept(test, before, after):
    """`after` is `before` with only the program's own lines changed: its keys, and at the end
    the [Settings] header it adds where there was none."""
    kept, rest = without_our_lines(before), without_our_lines(after)
    test.assertEqual(rest[:len(kept)], kept)
    test.assertRegex(rest[len(kept):], rb"^(\r?\n)*(\[Settings\]\r?\n)?$")


def section_values(path):
    """The [Settings] keys of a file that may hold lines no INI parser takes: the last value of
    each key under a [Settings] header, a byte-order mark skipped."""
    with open(path, "rb") as f:
        content = f.read()
    if content.startswith(b"\xef\xbb\xbf"):
        content = content[3:]
    values, section = {}, None
    for line in re.split(rb"\r\n|\n|\r", content):
        line = line.strip()
        if line.startswith(b"[") and line.endswith(b"]"):
            section = line[1:-1].strip()
        elif section == b"Settings" and b"=" in line:
            key, value = line.split(b"=", 1)
            values[key.strip().decode("latin-1")] = value.strip().decode("latin-1")
    return values


def tempfile_dir(parent):
    folder = os.path.join(parent, "elsewhere")
    os.makedirs(folder, exist_ok=True)
    return folder


def assert_clean_main_settings(test, stored):
    for key in MAIN_KEYS:
        test.assertIn(key, stored)
        test.assertRegex(stored[key], r"^-?\d+$", "%s is not a plain number" % key)


class KillTest(harness.GadgetTestCase):

    def test_sigkill_while_running_leaves_the_file_as_it_was(self):
        self.seed_settings(**SAVED)
        with open(self.settings_path, "rb") as f:
            before = f.read()
        run = self.launch()
        run.click(PIN_LAMP)  # a change that a normal close would save
        self.assertEqual(run.kill(), -signal.SIGKILL)
        with open(self.settings_path, "rb") as f:
            self.assertEqual(f.read(), before)

    def test_sigkill_in_the_middle_of_the_shutdown_write_never_leaves_half_a_file(self):
        self.seed_settings(**SAVED)
        old = parse_settings(self.settings_path)
        # Kill at a spread of moments after asking for the shutdown, the write among them.
        for delay_ms in (0, 1, 2, 3, 5, 8, 12, 20):
            with self.subTest(kill_after_ms=delay_ms):
                run = self.launch()
                x, y = run.at((0, 0))
                subprocess.run(["xdotool", "windowmove", str(run.wid), str(x + 15), str(y)],
                               env=self.display.env, check=True)
                wait_until(lambda: run.geometry()[0] == x + 15, timeout=3)
                run.proc.send_signal(signal.SIGTERM)
                time.sleep(delay_ms / 1000)
                if run.running:
                    run.proc.send_signal(signal.SIGKILL)
                run.wait_exit()
                stored = parse_settings(self.settings_path)
                self.assertIn(stored, (old, dict(old, TEVO_Left=str((x + 15) * TWIPS_PER_PIXEL))))
                old = stored
        # And the next normal run still saves.
        run = self.launch()
        self.assertEqual(run.terminate(), 0)
        assert_clean_main_settings(self, parse_settings(self.settings_path))


class XServerGoneTest(harness.GadgetTestCase):

    def start_on_own_display(self):
        own = harness.Display(self.test_dir)
        self.addCleanup(own.stop)
        own.start()
        run = harness.Gadget(own, self.program, self.config_home, self.runtime_dir, self.test_dir, 1)
        self.runs.append(run)
        return own, run

    def click_pin_lamp_and_take_the_server_away(self, own, run):
        # The window manager tells the program of a move or resize as it ends, and the program
        # reads its events in turn: once it has answered a later click, it knows.
        run.click(PIN_LAMP)
        wait_until(lambda: "_NET_WM_STATE_ABOVE" not in run.net_wm_state(), timeout=3,
                   message="the pin lamp's click did not take the window off the top")
        own.xvfb.kill()  # the session dies without a close request
        self.assertEqual(run.wait_exit(), 1)
        self.assertIn("The X11 connection broke", run.log())

    def test_the_settings_reach_the_file_when_the_x_server_goes_away(self):
        own, run = self.start_on_own_display()
        x, y = run.drag(PLATE, 200, 100)
        wait_until(lambda: run.geometry()[:2] == (x, y), timeout=3)
        self.click_pin_lamp_and_take_the_server_away(own, run)
        stored = parse_settings(self.settings_path)
        self.assertEqual(stored["TEVO_TorB"], "1")
        self.assertEqual((stored["TEVO_Left"], stored["TEVO_Top"]),
                         (str(x * TWIPS_PER_PIXEL), str(y * TWIPS_PER_PIXEL)))

    def test_the_viewer_size_reaches_the_file_when_the_x_server_goes_away(self):
        own, run = self.start_on_own_display()
        run.menu_command(3)
        viewer = run.wait_for_window(HELP_TITLE)
        own.settled_geometry(viewer)
        own.run(["xdotool", "windowsize", str(viewer), "700", "500"])
        wait_until(lambda: own.geometry(viewer)[2:] == (700, 500), timeout=5,
                   message="the viewer was not resized to 700 x 500")
        left, right, top, bottom = own.frame_extents(viewer) or (0, 0, 0, 0)
        self.click_pin_lamp_and_take_the_server_away(own, run)
        stored = parse_settings(self.settings_path)
        self.assertEqual((stored.get("FormEditer_Width"), stored.get("FormEditer_Height")),
                         (str((700 + left + right) * TWIPS_PER_PIXEL), str((500 + top + bottom) * TWIPS_PER_PIXEL)))
        self.assertEqual(stored["TEVO_TorB"], "1")


class TenCopiesTest(harness.GadgetTestCase):

    def close_all(self, runs):
        """Asks every copy to close at once; returns the time until the last one has ended."""
        started = time.monotonic()
        for run in runs:
            run.proc.send_signal(signal.SIGTERM)
        statuses = [run.proc.wait(timeout=120) for run in runs]
        elapsed = time.monotonic() - started
        for run in runs:
            run.wait_exit()
        self.assertEqual(statuses, [0] * len(runs))
        for run in runs:
            self.assertNotIn("virelta:", run.log())
        return elapsed

    def test_ten_copies_close_together_about_as_fast_as_one_each_writing_whole(self):
        copies = 10
        # One copy alone, at its best of three: what closing takes on this machine now.
        alone = []
        for _ in range(3):
            alone.append(self.close_all([self.launch()]))
        # Each copy reads its own place at its start and saves it at its close: a file
        # holding one place in both keys was written whole by one copy.
        runs = []
        for i in range(1, copies + 1):
            self.seed_settings(TEVO_Left=i * 10 * TWIPS_PER_PIXEL, TEVO_Top=i * 10 * TWIPS_PER_PIXEL)
            runs.append(self.launch())
        together = self.close_all(runs)
        stored = parse_settings(self.settings_path)
        self.assertEqual(stored["TEVO_Left"], stored["TEVO_Top"])
        self.assertIn(int(stored["TEVO_Left"]) // (10 * TWIPS_PER_PIXEL), range(1, copies + 1))
        # They wait for each other's write only: within a second or two where one closes in
        # ten or twenty milliseconds. A wait that doubles each time it finds the lock taken
        # made it thousands of times one.
        self.assertLess(together, 100 * min(alone),
                        "ten copies took %.2f s to close, one alone %.2f s" % (together, min(alone)))
        self.assertEqual(glob.glob(self.settings_path + ".*"), [])


class TwoCopiesTest(harness.GadgetTestCase):

    def test_both_run_and_the_last_to_close_wins(self):
        first = self.launch()
        second = self.launch()
        self.assertNotEqual(first.wid, second.wid)
        # A move at once would be taken for the window manager's own placement, which is not
        # saved over the stored place; a person moves a window a moment after it appears.
        time.sleep(1.0)
        subprocess.run(["xdotool", "windowmove", str(second.wid), "400", "300"],
                       env=self.display.env, check=True)
        wait_until(lambda: second.geometry()[:2] == (400, 300), timeout=3)
        first.click(PIN_LAMP)
        wait_until(lambda: "_NET_WM_STATE_ABOVE" not in first.net_wm_state(), timeout=3)

        self.assertEqual(first.terminate(), 0)
        stored = parse_settings(self.settings_path)
        self.assertEqual((stored["TEVO_TorB"], stored["TEVO_Left"]), ("1", "0"))
        self.assertTrue(second.running)
        self.assertEqual(second.terminate(), 0)
        stored = parse_settings(self.settings_path)
        self.assertEqual((stored["TEVO_TorB"], stored["TEVO_Left"], stored["TEVO_Top"]),
                         ("0", str(400 * TWIPS_PER_PIXEL), str(300 * TWIPS_PER_PIXEL)))


class UnwritableSettingsTest(harness.GadgetTestCase):

    def test_a_read_only_settings_folder_still_closes_normally_and_says_so_once(self):
        os.chmod(self.config_home, 0o555)
        self.addCleanup(os.chmod, self.config_home, 0o755)
        program = self.program
        if os.geteuid() == 0:
            # Root writes through permissions; run the program as nobody instead, from a copy
            # that nobody may reach.
            for folder in (self.class_dir, self.test_dir):
                os.chmod(folder, 0o755)
            os.chmod(self.runtime_dir, 0o700)
            os.chown(self.runtime_dir, 65534, 65534)
            copy = os.path.join(self.test_dir, "virelta")
            shutil.copy(self.program, copy)
            program = os.path.join(self.test_dir, "as-nobody")
            with open(program, "w") as f:
                f.write("#!/bin/sh\nexec setpriv --reuid=65534 --regid=65534 --clear-groups %s\n" % copy)
            os.chmod(program, 0o755)
        run = harness.Gadget(self.display, program, self.config_home, self.runtime_dir, self.test_dir, 1)
        self.runs.append(run)
        self.assertEqual(run.terminate(), 0)
        complaints = [line for line in run.log().splitlines() if line.startswith("virelta:")]
        self.assertEqual(len(complaints), 1, run.log())
        self.assertIn("not saved", complaints[0])
        self.assertIn(self.config_home, complaints[0])
        self.assertFalse(os.path.exists(self.settings_path))


class DamagedSettingsTest(harness.GadgetTestCase):
    """Each damaged file: the program starts (defaults for what it cannot read), and its close
    leaves a valid file with every main setting a plain number."""

    def write(self, content):
        with open(self.settings_path, "wb") as f:
            f.write(content)

    def start_and_close(self):
        with open(self.settings_path, "rb") as f:
            before = f.read()
        run = self.launch()
        geometry = run.geometry()
        self.assertEqual(run.terminate(), 0)
        stored = section_values(self.settings_path)
        assert_clean_main_settings(self, stored)
        # Nothing of the user's is lost: the file keeps every line but ours, or, where that
        # cannot be, the old file is kept beside the new one and the program says where.
        with open(self.settings_path, "rb") as f:
            after = f.read()
        kept = glob.glob(os.path.realpath(self.settings_path) + ".damaged*")
        if kept:
            with open(kept[0], "rb") as f:
                self.assertEqual(f.read(), before)
            self.assertIn(kept[0], run.log())
        else:
            assert_kept(self, before, after)
        return geometry, stored, run

    def test_damaged_files(self):
        rng = random.Random(20261220)
        every_key_bad = "".join("%s=%s\n" % (k, v) for k, v in zip(
            MAIN_KEYS, ("abc", "", "1e5", "-99999999999999999999", "99999999999999999999", "0x10", "１")))
        cases = (
            ("empty", b"", (0, 0)),
            ("random bytes", bytes(rng.randrange(256) for _ in range(4096)), (0, 0)),
            ("10 MB of junk lines", b"[Junk]\n" + b"k=v\n" * (10 * 1024 * 1024 // 4), (0, 0)),
            ("unreadable values for every key", ("[Settings]\n" + every_key_bad).encode(), (0, 0)),
            # 7.5 twips reads as 8, just over half a pixel.
            ("negative and fractional", b"[Settings]\nTEVO_Left=-1500\nTEVO_Top=7.5\n", (-100, 1)),
            ("huge", b"[Settings]\nTEVO_Left=4294967296\nTEVO_Top=2147483648\n", (0, 0)),
            ("duplicated keys and sections",
             b"[Settings]\nTEVO_Left=1500\n[Other]\nx=1\n[Settings]\nTEVO_Left=1500\nTEVO_Top=750\n", (100, 50)),
            ("Windows line endings", b"[Settings]\r\nTEVO_Left=1500\r\nTEVO_Top=750\r\n", (100, 50)),
            ("no [Settings] section", b"TEVO_Left=1500\nTEVO_Top=750\n", (0, 0)),
        )
        for name, content, place in cases:
            with self.subTest(file=name):
                self.fresh_settings()
                self.write(content)
                geometry, _, run = self.start_and_close()
                self.assertEqual(geometry[:2], place, run.log())

    def test_damaged_lines_keep_every_other_line_the_mode_and_the_link(self):
        other = b"[Other]\nnote=keep me\n"
        cases = (
            ("an unclosed header", b"[Settings]\nTEVO_Left=1500\n[Broken\n" + other),
            ("a line without =", b"[Settings]\nTEVO_Left=1500\njust words\n" + other),
            ("a UTF-8 byte-order mark", b"\xef\xbb\xbf[Settings]\nTEVO_Left=1500\n\n" + other),
            ("a comment", b"; written by hand\n" + other + b"\n[Settings]\nTEVO_Left=1500\n"),
            ("an unclosed quote elsewhere", b"[Settings]\nTEVO_Left=1500\n[Other]\nnote=\"keep me\n"),
        )
        for name, content in cases:
            for linked in (False, True):
                with self.subTest(file=name, through_a_link=linked):
                    self.fresh_settings()
                    target = self.settings_path
                    if linked:
                        # A dotfile manager's link into a folder of its own.
                        target = os.path.join(tempfile_dir(self.test_dir), "virelta.conf")
                        os.symlink(target, self.settings_path)
                    with open(target, "wb") as f:
                        f.write(content)
                    os.chmod(target, 0o600)
                    geometry, stored, run = self.start_and_close()
                    self.assertEqual(geometry[:2], (100, 0), run.log())
                    self.assertEqual(stored["TEVO_Left"], "1500")
                    self.assertEqual(os.path.islink(self.settings_path), linked)
                    if linked:
                        self.assertEqual(os.readlink(self.settings_path), target)
                    self.assertEqual(stat.S_IMODE(os.stat(target).st_mode), 0o600)
                    self.assertEqual(glob.glob(target + ".damaged*"), [])
                    with open(target, "rb") as f:
                        self.assertIn(b"note=", f.read())

    def test_a_link_to_nothing_yet_creates_its_target(self):
        target = os.path.join(tempfile_dir(self.test_dir), "virelta.conf")
        os.symlink(target, self.settings_path)
        run = self.launch()
        self.assertEqual(run.terminate(), 0)
        self.assertEqual(os.readlink(self.settings_path), target)
        assert_clean_main_settings(self, parse_settings(target))

    def test_files_that_are_not_regular_are_never_written(self):
        elsewhere = tempfile_dir(self.test_dir)
        root = os.geteuid() == 0

        def fifo(path):
            os.mkfifo(path)

        def device(path):
            # A private copy of /dev/zero: the system's own stays out of reach of any fault.
            os.mknod(path, 0o666 | stat.S_IFCHR, os.makedev(1, 5))

        cases = (
            # name, make, at the settings path (else a link to it in another folder), kind
            ("a FIFO", fifo, True, "FIFO"),
            ("a link to a FIFO", fifo, False, "FIFO"),
            ("a device", device, True, "device"),
            ("a link to a device", device, False, "device"),
        )
        for name, make, in_place, kind in cases:
            with self.subTest(file=name):
                if make is device and not root:
                    self.skipTest("only root makes a device node")
                self.fresh_settings()
                node = self.settings_path if in_place else os.path.join(elsewhere, name.replace(" ", "-"))
                make(node)
                if not in_place:
                    os.symlink(node, self.settings_path)
                before = os.stat(node)
                run = self.launch()  # a FIFO read blocking would never show the window
                self.assertEqual(run.geometry(), (0, 0) + FRAMED_SIZE)
                self.assertEqual(run.terminate(), 0)
                complaints = [line for line in run.log().splitlines() if line.startswith("virelta:")]
                self.assertEqual(len(complaints), 1, run.log())
                self.assertIn("not saved", complaints[0])
                self.assertIn(kind, complaints[0])
                after = os.stat(node)
                self.assertEqual((stat.S_IFMT(after.st_mode), after.st_rdev, after.st_ino),
                                 (stat.S_IFMT(before.st_mode), before.st_rdev, before.st_ino))
                self.assertEqual(os.path.islink(self.settings_path), not in_place)
                self.assertEqual(glob.glob(os.path.join(os.path.dirname(node), "*.new*")), [])

    def test_a_folder_where_the_file_should_be(self):
        os.mkdir(self.settings_path)
        run = self.launch()
        self.assertEqual(run.geometry(), (0, 0) + FRAMED_SIZE)
        self.assertEqual(run.terminate(), 0)
        complaints = [line for line in run.log().splitlines() if line.startswith("virelta:")]
        self.assertEqual(len(complaints), 1, run.log())
        self.assertIn("is a folder", complaints[0])


class NoDisplayTest(unittest.TestCase):

    def test_no_display_says_so_and_ends_with_status_1(self):
        program = harness.program_path()
        if not os.access(program, os.X_OK):
            self.skipTest("the program %s is not built" % program)
        folder = tempfile.mkdtemp(prefix="virelta-nodisplay-")
        self.addCleanup(shutil.rmtree, folder, ignore_errors=True)
        base = {k: v for k, v in os.environ.items()
                if k not in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM")}
        base.update(XDG_CONFIG_HOME=folder, XDG_RUNTIME_DIR=folder)
        free = ":%d" % unused_display()
        cases = (
            # name, environment, arguments
            ("no DISPLAY, no Wayland", {}, []),
            ("a DISPLAY with no server", {"DISPLAY": free}, []),
            ("-display with no server", {}, ["-display", free]),
        )
        for name, extra, args in cases:
            with self.subTest(case=name):
                done = subprocess.run([program] + args, env=dict(base, **extra), capture_output=True, text=True,
                                      timeout=30)
                self.assertEqual(done.returncode, 1, done.stderr)
                self.assertIn("cannot open the display", done.stderr)
                self.assertFalse(os.path.exists(os.path.join(folder, "WIN_ZORVIK.conf")))


def unused_display():
    """A display number no X server listens on."""
    number = 90
    while os.path.exists("/tmp/.X11-unix/X%d" % number) or os.path.exists("/tmp/.X%d-lock" % number):
        number += 1
    return number


class ScreensTest(harness.GadgetTestCase):
    """Two monitors side by side: a place on the second is kept, a place on a monitor that is
    no longer there is given up for the origin of the first."""

    def start_on(self, display, left, top):
        self.fresh_settings()
        self.seed_settings(TEVO_Left=left * TWIPS_PER_PIXEL, TEVO_Top=top * TWIPS_PER_PIXEL)
        run = harness.Gadget(display, self.program, self.config_home, self.runtime_dir, self.test_dir,
                             len(self.runs) + 1)
        self.runs.append(run)
        return run

    def test_places_on_two_screens_and_on_a_screen_that_is_gone(self):
        two = harness.Display(self.test_dir, name="two-screens", monitors=((1280, 800, 0, 0), (1024, 768, 1280, 0)))
        self.addCleanup(two.stop)
        two.start()
        run = self.start_on(two, 1500, 300)
        self.assertEqual(run.geometry(), (1500, 300) + FRAMED_SIZE, "on the second screen")
        self.assertEqual(run.terminate(), 0)
        self.assertEqual(parse_settings(self.settings_path)["TEVO_Left"], str(1500 * TWIPS_PER_PIXEL))

        # The same place on the one-screen display of this class: that monitor is gone.
        run = self.start_on(self.display, 1500, 300)
        self.assertEqual(run.geometry(), (0, 0) + FRAMED_SIZE, "rescued from a screen that is gone")
        # Partly off the only screen is where the user put it.
        run.kill()
        run = self.start_on(self.display, 1200, -20)
        self.assertEqual(run.geometry(), (1200, -20) + FRAMED_SIZE, "partly off the screen")
        # Closed where it opened, without a move: the place the window manager gave it is saved.
        self.assertEqual(run.terminate(), 0)
        stored = parse_settings(self.settings_path)
        self.assertEqual((stored["TEVO_Left"], stored["TEVO_Top"]),
                         (str(1200 * TWIPS_PER_PIXEL), str(-20 * TWIPS_PER_PIXEL)))


if __name__ == "__main__":
    harness.main()
