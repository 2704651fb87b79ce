#!/usr/bin/python3
"""The Windows program's command line under Wine: --help and --version typed in cmd reach its
console and end with status 0; started where there is no console to write to, the text shows in
a message box; an argument it does not know (a shortcut's, a file dropped on it) starts it all
the same.

Where Wine stands in for Windows: `wine cmd /c` runs Wine's cmd with the test's pipes as its
console handles, which the program is handed as cmd's child, as a redirected command line does
on Windows; under `script`'s terminal Wine gives cmd a console window of its own, and
`start /wait` starts the program without handing it any handle, so it finds that console only
by attaching to it, as from a cmd or PowerShell window on Windows; `wine start` alone starts
the program the way Explorer does, with no console to attach to.
"""

import os
import shlex
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from wine_harness import EXE, WINE_RUN, WineGadget, WineTestCase, harness, main, wait_until, wine, wine_env  # noqa: E402
from harness import FRAMED_SIZE  # noqa: E402

VERSION = os.environ.get("VIRELTA_VERSION", "")


class WindowsCommandLineTest(WineTestCase):

    def in_cmd(self, *args):
        """Runs the build's program from cmd, as typed at its prompt; (status, output)."""
        result = subprocess.run([WINE_RUN, "cmd", "/c", EXE] + list(args), env=wine_env(self.display.env),
                                capture_output=True, timeout=60)
        return result.returncode, result.stdout.decode("utf-8", "replace").replace("\r\n", "\n")

    def test_help_and_version_reach_the_console_of_cmd(self):
        for args, expected in ((["--help"], "Usage: virelta [options]\n"), (["-h"], "Usage: virelta [options]\n"),
                               (["--version"], "virelta %s\n" % VERSION), (["-v"], "virelta %s\n" % VERSION)):
            with self.subTest(args=args):
                status, output = self.in_cmd(*args)
                self.assertEqual(status, 0, output)
                self.assertTrue(output.startswith(expected), "cmd showed %r" % output)
        _, help_text = self.in_cmd("--help")
        # The Linux manual page means nothing on Windows.
        self.assertNotIn("virelta(1)", help_text)
        self.assertEqual(self.display.search("--name", harness.title_pattern(harness.MAIN_TITLE)), [],
                         "--help started the gadget")

    def test_typed_in_a_console_window_the_version_is_written_there(self):
        command = "%s cmd /c start /wait /unix %s --version" % (shlex.quote(WINE_RUN), shlex.quote(EXE))
        result = subprocess.run(["script", "--quiet", "--return", "--command", command, "/dev/null"],
                                env=wine_env(self.display.env), capture_output=True, timeout=60,
                                stdin=subprocess.DEVNULL)
        # The terminal's own control sequences come with the text.
        self.assertIn("virelta %s" % VERSION, result.stdout.decode("utf-8", "replace"))
        self.assertEqual(result.returncode, 0)
        self.assertEqual(self.display.search("--name", harness.title_pattern(harness.APP_TITLE)), [],
                         "a message box appeared where there was a console")

    def test_without_a_console_the_version_shows_in_a_message_box(self):
        wine(self.display.env, "reg", "delete", r"HKCU\Software\WIN_ZORVIK", "/f", check=False)
        # The program inherits the Unix end of any pipe given here, which would keep it open.
        starter = subprocess.run([WINE_RUN, "start", "/unix", EXE, "--version"], env=wine_env(self.display.env),
                                 stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=60,
                                 cwd=os.path.dirname(EXE))
        self.assertEqual(starter.returncode, 0)
        box = wait_until(lambda: (self.display.search("--name", harness.title_pattern(harness.APP_TITLE))
                                  or [None])[0], timeout=30, message="no message box appeared")
        self.display.screenshot(self.artifact("windows-version-box.png"), wid=box)
        self.assertEqual(self.display.search("--name", harness.title_pattern(harness.MAIN_TITLE)), [],
                         "--version started the gadget")
        x, y, width, height = self.settled_geometry(box)
        self.display.click(x + width // 2, y + height // 2)  # the box has the focus: Return answers it
        self.display.keys("Return")
        wait_until(lambda: box not in self.display.search("--name", harness.title_pattern(harness.APP_TITLE)),
                   timeout=10, message="the message box stayed after OK")
        self.assertEqual(self.registry(), {}, "--version wrote settings")

    def test_an_argument_it_does_not_know_starts_it(self):
        for stray in ("C:\\users\\Public\\notes.txt", "--frobnicate"):
            with self.subTest(argument=stray):
                run = WineGadget(self.display, [WINE_RUN, EXE, stray], self.test_dir, len(self.runs) + 1,
                                 cwd=os.path.dirname(EXE))
                self.runs.append(run)
                run.wait_mapped()
                self.wait_geometry(run, (0, 0) + FRAMED_SIZE)
                wine(self.display.env, "taskkill", "/IM", "virelta.exe", check=False)
                self.assertEqual(run.wait_exit(timeout=15), 0)


if __name__ == "__main__":
    main()
