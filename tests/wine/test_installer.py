#!/usr/bin/python3
"""The installer under Wine, as a user meets it: a silent install per user with its Start-menu
shortcut and Apps & features entry, start at sign-in chosen on its command line, a reinstall
over a running copy that closes it (so it saves where it was dragged) and starts it again, the
uninstaller with and without the removal of the settings, and the first page in Japanese and in
English.

Where Wine differs from Windows: Wine runs every program with administrator rights, so that the
installer needs none cannot be seen by running it; what shows it here is the per-user folder and
key it writes to (nothing under Program Files or HKEY_LOCAL_MACHINE), and the asInvoker level of
its manifest (test_resources.py, and the uninstaller's below). Wine takes its display language
from LANG, where Windows has the user's display-language setting.
"""

import datetime
import getpass
import json
import os
import struct
import subprocess
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from test_resources import ProgramFileChecks  # noqa: E402
from wine_harness import SETUP, WINE, WINE_HOME, WINEPREFIX, WineTestCase, harness, main, registry, wait_until, wine, wine_env  # noqa: E402
from harness import FRAMED_SIZE, PLATE, TWIPS_PER_PIXEL  # noqa: E402

VERSION = os.environ.get("VIRELTA_VERSION", "")
DIALOG_TEXTS = os.environ.get("VIRELTA_DIALOG_TEXTS")
# NSIS's folder page: the field with the folder.
FOLDER_FIELD_ID = 1019
HELP_DAT = os.environ.get("VIRELTA_HELP_DAT")
UNINSTALL_KEY = r"HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Virelta"
SETTINGS_ROOT = r"HKCU\Software\WIN_ZORVIK"
INSTALLED = ("virelta.exe", "HELP.Dat", "Uninstall.exe", "LICENSE.txt", "THIRD-PARTY-NOTICES.txt", "Qt6Core.dll", "Qt6Gui.dll", "Qt6Widgets.dll",
             "libstdc++-6.dll", "libgcc_s_seh-1.dll", "libwinpthread-1.dll",
             os.path.join("platforms", "qwindows.dll"), os.path.join("styles", "qwindowsvistastyle.dll"))
INSTALL_TIMEOUT = 120
# The picture beside the installer's first and last page (x, y, width, height).
SIDE_PICTURE = (0, 0, 164, 314)
# How far EstimatedSize may lie from the folder's real size (it is counted in whole KiB).
SIZE_TOLERANCE = 0.05


def user_folder():
    return os.path.join(WINEPREFIX, "drive_c", "users", getpass.getuser())


def install_folder():
    return os.path.join(user_folder(), "AppData", "Local", "Programs", "Virelta")


def start_menu_programs():
    return os.path.join(user_folder(), "AppData", "Roaming", "Microsoft", "Windows", "Start Menu", "Programs")


def start_menu_shortcut():
    return os.path.join(start_menu_programs(), "Virelta.lnk")


def desktop_shortcut():
    return os.path.join(user_folder(), "Desktop", "Virelta.lnk")


def startup_shortcut():
    # Windows' file names ignore case, and Wine's prefix spells this folder StartUp.
    programs = start_menu_programs()
    names = os.listdir(programs) if os.path.isdir(programs) else []
    folder = next((n for n in names if n.lower() == "startup"), "Startup")
    return os.path.join(programs, folder, "Virelta.lnk")


def shortcut_strings(path):
    """The strings of a shell link (.lnk): working folder, arguments and icon location."""
    with open(path, "rb") as f:
        data = f.read()
    flags = struct.unpack_from("<I", data, 0x14)[0]
    pos = 0x4C
    if flags & 0x01:  # HasLinkTargetIDList
        pos += 2 + struct.unpack_from("<H", data, pos)[0]
    if flags & 0x02:  # HasLinkInfo
        pos += struct.unpack_from("<I", data, pos)[0]
    unicode = bool(flags & 0x80)
    strings = {}
    for flag, name in ((0x04, "name"), (0x08, "relative_path"), (0x10, "working_dir"),
                       (0x20, "arguments"), (0x40, "icon")):
        if flags & flag:
            count = struct.unpack_from("<H", data, pos)[0]
            size = count * (2 if unicode else 1)
            raw = data[pos + 2:pos + 2 + size]
            strings[name] = raw.decode("utf-16-le" if unicode else "latin-1").rstrip("\0")
            pos += 2 + size
    return strings


class ForeignWindow:
    """The gadget's window in a process the test did not start (the installer started it)."""

    drag = harness.Gadget.drag

    def __init__(self, display, wid):
        self.display = display
        self.wid = wid

    def geometry(self):
        return self.display.geometry(self.wid)


def folder_size(folder):
    return sum(os.path.getsize(os.path.join(root, name)) for root, _, names in os.walk(folder) for name in names)


class InstallerTest(ProgramFileChecks, WineTestCase):

    @classmethod
    def setUpClass(cls):
        if not SETUP or not os.path.isfile(SETUP):
            raise unittest.SkipTest("the installer is not built")
        super().setUpClass()

    def setUp(self):
        super().setUp()
        self.forget_install()
        self.addCleanup(self.forget_install)

    def forget_install(self):
        """No install left from an earlier test: its files, shortcuts and key go."""
        wine(self.display.env, "taskkill", "/F", "/IM", "virelta.exe", check=False)
        for path in (start_menu_shortcut(), startup_shortcut(), desktop_shortcut()):
            if os.path.exists(path):
                os.remove(path)
        subprocess.run(["rm", "-rf", install_folder()], check=True)
        wine(self.display.env, "reg", "delete", UNINSTALL_KEY, "/f", check=False)

    def install(self, *options):
        # A program the installer starts inherits its output, so a pipe would stay open with it.
        log_path = os.path.join(self.test_dir, "installer.log")
        with open(log_path, "ab") as log:
            result = subprocess.run([WINE, SETUP, "/S"] + list(options), env=wine_env(self.display.env),
                                    stdout=log, stderr=log, timeout=INSTALL_TIMEOUT)
        self.assertEqual(result.returncode, 0, "the installer failed: see %s" % log_path)

    def uninstall(self, *options):
        """The uninstaller copies itself elsewhere and returns at once: done when its own file
        has gone."""
        uninstaller = os.path.join(install_folder(), "Uninstall.exe")
        wine(self.display.env, uninstaller, "/S", *options, check=False, timeout=INSTALL_TIMEOUT)
        wait_until(lambda: not os.path.exists(uninstaller), timeout=60, message="the uninstaller is still there")
        try:
            wait_until(lambda: not os.path.exists(install_folder()), timeout=30)
        except AssertionError:
            self.fail("the uninstaller left %s" % sorted(os.listdir(install_folder())))

    def uninstall_entry(self):
        return {name: data for name, (kind, data) in registry(self.display.env, UNINSTALL_KEY).items()}

    def launch_installed(self):
        return self.launch_exe(os.path.join(install_folder(), "virelta.exe"), with_build_path=False)

    def close_every_copy(self):
        wine(self.display.env, "taskkill", "/IM", "virelta.exe", check=False)

    def main_windows(self):
        return self.display.search("--name", harness.title_pattern(harness.MAIN_TITLE))

    def test_silent_install_per_user_then_uninstall_keeps_the_settings(self):
        self.install()
        folder = install_folder()
        for name in INSTALLED:
            self.assertTrue(os.path.isfile(os.path.join(folder, name)), "%s is not installed" % name)
        self.assertFalse(os.path.exists(os.path.join(WINEPREFIX, "drive_c", "Program Files", "Virelta")),
                         "installed for every user")
        self.assertEqual(registry(self.display.env, UNINSTALL_KEY.replace("HKCU", "HKLM", 1)), {},
                         "an Apps & features entry for every user")
        self.assertFalse(os.path.exists(startup_shortcut()), "start at sign-in was not asked for")
        self.assertFalse(os.path.exists(desktop_shortcut()), "a desktop shortcut was not asked for")
        self.assert_notices(folder)

        shortcut = shortcut_strings(start_menu_shortcut())
        windows_folder = "C:\\users\\%s\\AppData\\Local\\Programs\\Virelta" % getpass.getuser()
        self.assertEqual(shortcut.get("icon", "").lower(), (windows_folder + "\\virelta.exe").lower(), shortcut)
        self.assertEqual(shortcut.get("working_dir", "").lower(), windows_folder.lower(), shortcut)

        entry = self.uninstall_entry()
        uninstaller = windows_folder + "\\Uninstall.exe"
        self.assertEqual(entry.get("DisplayName"), "Virelta")
        self.assertEqual(entry.get("DisplayVersion"), VERSION)
        self.assertEqual(entry.get("InstallLocation", "").lower(), windows_folder.lower())
        self.assertEqual(entry.get("DisplayIcon", "").lower(), (windows_folder + "\\virelta.exe,0").lower())
        self.assertEqual(entry.get("UninstallString", "").lower(), ('"%s"' % uninstaller).lower())
        self.assertEqual(entry.get("QuietUninstallString", "").lower(), ('"%s" /S' % uninstaller).lower())
        self.assertTrue(entry.get("Publisher"), entry)
        self.assertEqual(entry.get("NoModify"), "0x1")
        self.assertEqual(entry.get("NoRepair"), "0x1")
        # The day of the install, as Apps & features sorts and shows it; the install began
        # today or, at midnight, yesterday.
        days = [datetime.date.today() - datetime.timedelta(days=n) for n in (0, 1)]
        self.assertIn(entry.get("InstallDate"), [d.strftime("%Y%m%d") for d in days], entry)
        estimated_kib = int(entry.get("EstimatedSize", "0"), 16)
        real_kib = folder_size(folder) / 1024
        self.assertGreater(estimated_kib, 0)
        self.assertLessEqual(abs(estimated_kib - real_kib), real_kib * SIZE_TOLERANCE,
                             "EstimatedSize %d KiB, the folder holds %.0f KiB" % (estimated_kib, real_kib))

        uninstaller_file = os.path.join(folder, "Uninstall.exe")
        self.assert_gui_program(uninstaller_file)
        self.assert_icon(uninstaller_file)
        self.assert_version(uninstaller_file, "Virelta Uninstaller")
        self.assert_manifest(uninstaller_file)

        # The installed copy runs on its own DLLs, and leaves its settings at the close.
        run = self.launch_installed()
        self.wait_geometry(run, (0, 0) + FRAMED_SIZE)
        self.close_every_copy()
        self.assertEqual(run.wait_exit(timeout=15), 0)
        self.assert_saved()

        self.uninstall()
        self.assertFalse(os.path.exists(start_menu_shortcut()), "the Start-menu shortcut is left")
        self.assertEqual(self.uninstall_entry(), {}, "the Apps & features entry is left")
        self.assert_saved()  # the user's settings stay, as Windows programs do

    def test_start_at_sign_in_is_chosen_kept_and_taken_back(self):
        self.install("/STARTUP=1")
        shortcut = shortcut_strings(startup_shortcut())
        self.assertTrue(shortcut.get("icon", "").lower().endswith("\\virelta.exe"), shortcut)
        self.assertTrue(os.path.exists(start_menu_shortcut()))
        # An upgrade keeps the choice of the last install unless told otherwise.
        self.install()
        self.assertTrue(os.path.exists(startup_shortcut()), "a reinstall dropped start at sign-in")
        self.install("/STARTUP=0")
        self.assertFalse(os.path.exists(startup_shortcut()), "/STARTUP=0 kept start at sign-in")

        self.install("/STARTUP=1")
        wine(self.display.env, "reg", "add", SETTINGS_ROOT + r"\Settings", "/v", "TEVO_Left", "/d", "300", "/f")
        self.uninstall("/REMOVESETTINGS=1")
        self.assertFalse(os.path.exists(startup_shortcut()), "the Startup shortcut is left")
        self.assertEqual(registry(self.display.env, SETTINGS_ROOT + r"\Settings"), {},
                         "/REMOVESETTINGS=1 left the settings")
        self.assertEqual(self.uninstall_entry(), {})

    def test_desktop_shortcut_is_chosen_kept_and_removed(self):
        self.install("/DESKTOP=1")
        # Wine's menu builder is off: the shortcuts make no menu entries, icons or launchers in
        # the home Wine runs in (which the prefix's Desktop is a link into).
        made = [os.path.relpath(os.path.join(folder, name), WINE_HOME)
                for folder, _, names in os.walk(WINE_HOME) for name in names
                if not name.endswith(".lnk")]
        self.assertEqual(made, [], "Wine's menu builder ran")
        shortcut = shortcut_strings(desktop_shortcut())
        self.assertTrue(shortcut.get("icon", "").lower().endswith("\\virelta.exe"), shortcut)
        self.install()
        self.assertTrue(os.path.exists(desktop_shortcut()), "a reinstall dropped the desktop shortcut")
        self.install("/DESKTOP=0")
        self.assertFalse(os.path.exists(desktop_shortcut()), "/DESKTOP=0 kept the desktop shortcut")
        self.install("/DESKTOP=1")
        self.uninstall()
        self.assertFalse(os.path.exists(desktop_shortcut()), "the uninstaller left the desktop shortcut")

    def test_reinstall_and_uninstall_close_the_running_copy_which_saves_its_place(self):
        self.install()
        run = self.launch_installed()
        self.wait_geometry(run, (0, 0) + FRAMED_SIZE, msg="first start")
        placed = self.wait_geometry(run, run.drag(PLATE, 240, 160) + FRAMED_SIZE, msg="after the drag")
        folder = install_folder()
        with open(os.path.join(folder, "HELP.Dat"), "wb") as f:
            f.write(b"damaged")
        program = os.path.join(folder, "virelta.exe")
        before = os.stat(program).st_ctime_ns

        self.install()
        self.assertEqual(run.wait_exit(timeout=30), 0, "the running copy did not end normally")
        self.assert_saved({"TEVO_Left": str(placed[0] * TWIPS_PER_PIXEL),
                           "TEVO_Top": str(placed[1] * TWIPS_PER_PIXEL)})
        with open(os.path.join(folder, "HELP.Dat"), "rb") as f, open(HELP_DAT, "rb") as original:
            self.assertEqual(f.read(), original.read(), "HELP.Dat was not replaced")
        self.assertNotEqual(os.stat(program).st_ctime_ns, before, "virelta.exe was not replaced")

        # Started again by the installer, it opens where it was left.
        again = wait_until(lambda: (self.main_windows() or [None])[0], timeout=harness.START_TIMEOUT * 3,
                           message="the installer did not start the program again")
        wait_until(lambda: self.display.geometry(again) == placed, timeout=10,
                   message="started again at %s, not at %s" % (self.display.geometry(again), placed))

        # The uninstaller closes a running copy the same way before it removes the files.
        restarted = ForeignWindow(self.display, again)
        moved = restarted.drag(PLATE, -120, 90)
        wait_until(lambda: restarted.geometry() == moved + FRAMED_SIZE, timeout=5,
                   message="the restarted copy did not follow the drag")
        self.uninstall()
        wait_until(lambda: not self.main_windows(), timeout=15, message="the uninstaller left the program running")
        self.assert_saved({"TEVO_Left": str(moved[0] * TWIPS_PER_PIXEL),
                           "TEVO_Top": str(moved[1] * TWIPS_PER_PIXEL)})

    def test_interactive_upgrade_closes_the_running_copy_and_its_last_page_starts_it_again(self):
        self.install()
        run = self.launch_installed()
        placed = self.wait_geometry(run, run.drag(PLATE, 200, 120) + FRAMED_SIZE, msg="after the drag")
        env = wine_env(self.display.env)
        env.update(LANG="en_US.UTF-8", LC_ALL="en_US.UTF-8")
        proc = harness._spawn([WINE, SETUP], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.addCleanup(lambda: proc.poll() is None and proc.kill())
        page = wait_until(lambda: self.installer_window("Virelta Setup"), timeout=30, message="no installer window")
        x, y, _, _ = self.settled_geometry(page)
        self.display.click(x + 40, y + 100)  # on the welcome picture: the window has the keyboard
        welcome = self.settled_page(page, "upgrade-welcome")
        # Welcome, components (start at sign-in left off), folder: Next, Next, then Install.
        shown = welcome
        for step in ("components", "folder"):
            self.display.keys("Return")
            shown = self.settled_page(page, "upgrade-" + step, unlike=shown)
        # The folder it offers is the installed one as the user would type it: no "\" after it.
        self.assertEqual(self.folder_field(env, "Virelta Setup"),
                         "C:\\users\\%s\\AppData\\Local\\Programs\\Virelta" % getpass.getuser())
        self.display.keys("Return")
        self.assertEqual(run.wait_exit(timeout=30), 0, "the running copy did not end normally")
        self.assert_saved({"TEVO_Left": str(placed[0] * TWIPS_PER_PIXEL),
                           "TEVO_Top": str(placed[1] * TWIPS_PER_PIXEL)})
        # The last page has the welcome page's picture beside it.
        side = list(welcome.pixels(SIDE_PICTURE))
        self.settled_page(page, "upgrade-finish", like=lambda image: list(image.pixels(SIDE_PICTURE)) == side)
        self.assertEqual(self.main_windows(), [], "started again before the last page was answered")
        # The last page's "Start Virelta" is ticked: Finish starts the program again.
        self.display.keys("Return")
        self.assertEqual(proc.wait(timeout=30), 0)
        harness._children.discard(proc)
        again = wait_until(lambda: (self.main_windows() or [None])[0], timeout=harness.START_TIMEOUT * 3,
                           message="Finish did not start the program again")
        wait_until(lambda: self.display.geometry(again) == placed, timeout=10,
                   message="started again at %s, not at %s" % (self.display.geometry(again), placed))
        self.assertFalse(os.path.exists(startup_shortcut()), "start at sign-in was left off")

    def folder_field(self, env, title):
        """The text of the folder page's field, read from the installer's window."""
        if not DIALOG_TEXTS:
            self.skipTest("fixtures/dialog_texts.exe is not built")
        out = subprocess.run([WINE, DIALOG_TEXTS, title.encode().hex(), "MS Shell Dlg".encode().hex(), "8"],
                             env=env, capture_output=True, timeout=60, check=True)
        fields = [r["text"] for r in map(json.loads, out.stdout.decode("utf-8").splitlines()[1:])
                  if r["id"] == FOLDER_FIELD_ID and r["visible"]]
        self.assertEqual(len(fields), 1, "no folder field on the folder page")
        return fields[0]

    def settled_page(self, window, name, unlike=None, like=None):
        """The installer's page, as a picture, once it has stopped changing and is not the page
        `unlike` (or is one that `like` accepts): the next page, as a person sees it. A text
        field's caret blinks, so two shots alike are enough. Kept as an artifact."""
        path = self.artifact("installer-%s.png" % name)
        last = [None]

        def settled():
            image = self.display.screenshot(path, wid=window)
            still = last[0] is not None and image.data == last[0].data
            last[0] = image
            if not still or (unlike is not None and image.data == unlike.data):
                return None
            return image if like is None or like(image) else None
        return wait_until(settled, timeout=60, interval=0.2, message="the installer's page did not settle: see " + path)

    def installer_window(self, title):
        """The installer's window of that title. Its UTF-8 title is read: the Latin-1 one Wine
        also sets has question marks for what Latin-1 lacks where the host has no Japanese
        locale."""
        for wid in self.display.search("--class", harness.title_pattern(os.path.basename(SETUP))):
            if self.display.prop(wid, "_NET_WM_NAME") == '"%s"' % title:
                return wid
        return None

    def test_first_page_in_japanese_and_in_english(self):
        for language, title in (("ja_JP.UTF-8", "Virelta セットアップ"), ("en_US.UTF-8", "Virelta Setup")):
            with self.subTest(language=language):
                env = wine_env(self.display.env)
                env.update(LANG=language, LC_ALL=language)
                proc = harness._spawn([WINE, SETUP], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
                try:
                    page = wait_until(lambda: self.installer_window(title), timeout=30,
                                      message="no installer window titled %r" % title)
                    self.settled_geometry(page)
                    shot = self.artifact("installer-welcome-%s.png" % language.split("_")[0])
                    wait_until(lambda: not self.display.screenshot(shot, wid=page).is_flat(), timeout=10,
                               message="the first page is not drawn: see " + shot)
                finally:
                    proc.kill()
                    proc.wait(timeout=10)
                    harness._children.discard(proc)


if __name__ == "__main__":
    main()
