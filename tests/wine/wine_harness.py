"""The end-to-end fixture of tests/e2e for the Windows program: virelta.exe under Wine on a private
Xvfb under openbox, driven with real input, read back from the window system, the registry
(`wine reg query`), the clipboard and screenshots.

Wine maps the Windows window to an X window of its own: the program's X properties
(_NET_WM_STATE, _NET_WM_PID, ...) are Wine's translation of what the program asked of Windows.
"""

import os
import subprocess
import sys
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(os.path.dirname(HERE), "e2e"))

import harness  # noqa: E402
from harness import wait_until  # noqa: E402

WINE = os.environ.get("VIRELTA_WINE", "/usr/lib/wine/wine64")
WINE_RUN = os.environ.get("VIRELTA_WINE_RUN")  # the build's wrapper: Qt's DLLs on WINEPATH
WINEPREFIX = os.environ.get("VIRELTA_WINEPREFIX")
WINE_HOME = os.environ.get("VIRELTA_WINE_HOME")
WINEDLLOVERRIDES = os.environ.get("VIRELTA_WINEDLLOVERRIDES")
EXE = os.environ.get("VIRELTA_EXE")
ZIP = os.environ.get("VIRELTA_ZIP")
SETUP = os.environ.get("VIRELTA_SETUP")
LINUX_PROGRAM = os.environ.get("VIRELTA_LINUX")
SETTINGS_KEY = r"HKCU\Software\WIN_ZORVIK\Settings"
TEVO_KEYS = ("TEVO_BackColor", "TEVO_ForeColor", "TEVO_Top", "TEVO_Left", "TEVO_TorB",
             "TEVO_BigSmall", "TEVO_FrameNumber")
WINE_START_TIMEOUT = 30


def wine_env(display_env):
    """The environment for a Wine program on the display: the build's prefix and home (Wine
    links the prefix's Desktop and the like into HOME), no Mono, Gecko or menu builder, no
    library path (the build's wrapper adds Qt's; the zip and the installer bring their own)."""
    env = dict(display_env)
    env["WINEPREFIX"] = WINEPREFIX
    env["WINEDLLOVERRIDES"] = WINEDLLOVERRIDES
    env["HOME"] = WINE_HOME
    for name in ("XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME"):
        env.pop(name, None)
    env["WINEDEBUG"] = "-all"
    env.pop("WINEPATH", None)
    for name in list(env):
        if name.startswith("WINEQT_"):
            del env[name]
    return env


def wine(display_env, *args, check=True, timeout=60):
    return subprocess.run([WINE] + list(args), env=wine_env(display_env), capture_output=True,
                          timeout=timeout, check=check)


def registry(display_env, key=SETTINGS_KEY):
    """{name: (type, data)} of a registry key (the program's settings key unless named), or {}
    when there is none."""
    out = wine(display_env, "reg", "query", key, check=False).stdout.decode("utf-8", "replace")
    values = {}
    for line in out.splitlines():
        parts = line.split(None, 2)
        if len(parts) >= 2 and parts[1].startswith("REG_"):
            values[parts[0]] = (parts[1], parts[2].strip() if len(parts) > 2 else "")
    return values


class WineGadget(harness.Gadget):
    """One run of a Windows program under Wine. The X window's _NET_WM_PID is the Unix process
    that Wine runs the program in, which is the one started here."""

    def __init__(self, display, command, logdir, run_number, cwd=None):
        self.display = display
        env = wine_env(display.env)
        self.log_path = os.path.join(logdir, "virelta-%d.log" % run_number)
        log = open(self.log_path, "wb")
        try:
            self.proc = harness._spawn(command, env=env, stdout=log, stderr=subprocess.STDOUT, cwd=cwd)
        finally:
            log.close()
        self.wid = None

    def wait_mapped(self):
        old = harness.START_TIMEOUT
        harness.START_TIMEOUT = WINE_START_TIMEOUT  # the first start in a prefix takes a while
        try:
            super().wait_mapped()
        finally:
            harness.START_TIMEOUT = old


class WineTestCase(harness.GadgetTestCase):
    """A display per class, on which Wine's own processes (its desktop and clipboard owner) are
    started afresh; empty program settings per test."""

    @classmethod
    def setUpClass(cls):
        for name, value in (("VIRELTA_EXE", EXE), ("VIRELTA_WINEPREFIX", WINEPREFIX),
                            ("VIRELTA_WINE_HOME", WINE_HOME), ("VIRELTA_WINEDLLOVERRIDES", WINEDLLOVERRIDES)):
            if not value:
                raise unittest.SkipTest("%s is not set: run through CTest in the Windows build" % name)
        if not os.access(WINE, os.X_OK):
            raise unittest.SkipTest("Wine is not installed")
        os.environ["VIRELTA"] = EXE  # for the base class's check that the program is built
        cls.program = EXE
        super().setUpClass()
        os.makedirs(WINE_HOME, exist_ok=True)
        cls.wineserver_stop()
        cls.addClassCleanup(cls.wineserver_stop)
        if not os.path.isdir(os.path.join(WINEPREFIX, "drive_c")):
            wine(cls.display.env, "wineboot", "--init", timeout=120)

    @classmethod
    def wineserver_stop(cls):
        # Wine's desktop process keeps the X display it first met; a new display needs a new one.
        env = wine_env(cls.display.env)
        subprocess.run([os.path.join(os.path.dirname(WINE), "wineserver"), "-k"], env=env,
                       capture_output=True, timeout=30)
        subprocess.run([os.path.join(os.path.dirname(WINE), "wineserver"), "-w"], env=env,
                       capture_output=True, timeout=30)

    def setUp(self):
        super().setUp()
        wine(self.display.env, "reg", "delete", r"HKCU\Software\WIN_ZORVIK", "/f", check=False)

    def launch_exe(self, exe=None, with_build_path=True):
        exe = exe or EXE
        command = [WINE_RUN, exe] if with_build_path else [WINE, exe]
        run = WineGadget(self.display, command, self.test_dir, len(self.runs) + 1, cwd=os.path.dirname(exe))
        self.runs.append(run)
        run.wait_mapped()
        return run

    def launch(self):
        return self.launch_exe()

    def registry(self):
        return registry(self.display.env)

    def assert_saved(self, expected=None):
        """Every setting is in the registry as REG_SZ decimal text; returns them as text."""
        stored = self.registry()
        self.assertEqual(sorted(k for k in stored if k.startswith("TEVO_")), sorted(TEVO_KEYS), stored)
        for name in TEVO_KEYS:
            kind, data = stored[name]
            self.assertEqual(kind, "REG_SZ", "%s is %s" % (name, kind))
            self.assertRegex(data, r"^-?[0-9]+$", "%s is %r" % (name, data))
        texts = {name: data for name, (kind, data) in stored.items()}
        for name, value in (expected or {}).items():
            self.assertEqual(texts.get(name), value, name)
        return texts

    def clipboard(self):
        out = subprocess.run(["xclip", "-o", "-selection", "clipboard"], env=self.display.env,
                             capture_output=True, timeout=10).stdout
        return out.decode("utf-8", errors="replace")


def odd_folder(parent):
    """A folder whose path has a space and non-ASCII characters in it."""
    path = os.path.join(parent, "Virelta テスト 置き場")
    os.makedirs(path)
    return path


def unzip(archive, into):
    subprocess.run(["unzip", "-q", archive, "-d", into], check=True, timeout=60)
    tops = os.listdir(into)
    return os.path.join(into, tops[0]) if len(tops) == 1 else into


def main():
    unittest.main(module="__main__", verbosity=2)

