#!/usr/bin/python3
"""A blind user's session with the gadget, as Orca speaks it: the real program on a private
Xvfb under openbox, Orca with speech-dispatcher and espeak-ng (audio to ALSA's null device), and
real keys. Prints what Orca said after each step, from its own debug log.

    tests/e2e/orca_session.py [--virelta=PATH]

Exits non-zero when a step does not say what it should. test_orca.py runs the same session
under ./test."""

import fcntl
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import harness  # noqa: E402
from harness import wait_until  # noqa: E402

UPTIME = r"\d{2,}時間\d{2}分\d{2}秒"
RULE = r"^(=+|62 equals characters\.?)$"  # the help file's rule line, as Orca says it

# Step, keys, and what Orca's speech after them must hold (a regular expression, searched in
# each utterance and in all of them joined). Keys: one key, a list typed in turn, (key, n)
# typed until the speech matches, at most n times, or a function of the session that acts.
STEPS = (
    ("focus the gadget (window manager)", None, r"Virelta for Windows95"),
    ("where am I", "KP_Enter", r"Virelta for Windows95 frame " + UPTIME),
    ("Tab", "Tab", r"オプション push button"),
    ("Tab", "Tab", r"常に手前に表示 check box checked"),
    ("Space on the pin", "space", r"not checked"),
    ("Space on the pin", "space", r"(?<!not )checked"),
    ("Shift+F10", "shift+F10", r""),
    ("Down in the menu", "Down", r"カラー"),
    ("Escape", "Escape", r"常に手前に表示 check box checked"),
    ("right press on the plate", lambda session: session.gadget.click(harness.PLATE, button=3), r"終了しますか？"),
    ("where am I in the question", "KP_Enter", r"いいえ\(N\) push button.*終了しますか？"),
    ("Escape (No)", "Escape", r"常に手前に表示 check box"),
    ("where am I", "KP_Enter", r"常に手前に表示 check box checked"),
    ("click on the pin", lambda session: session.gadget.click(harness.PIN_LAMP), r"not checked"),
    ("click on the pin", lambda session: session.gadget.click(harness.PIN_LAMP), r"^checked$"),
    ("Shift+F10, バージョン", ["shift+F10", "Down", "Down", "Down", "Down", "Return"], r"OK push button"),
    ("Enter (OK)", "Return", r"常に手前に表示 check box checked"),
    ("Shift+F10, ヘルプ", ["shift+F10", "Down", "Down", "Down", "Return"], r"ヘルプ"),
    ("Tab to the text", ("Tab", 8), r"ヘルプの本文"),
    ("Down", "Down", r"Virelta for Windows95 +ヘルプ +Version 1\.1"),
    ("Down", "Down", RULE),
    # Orca's review keys on the keypad with Num Lock off: 8, 7 and 9.
    ("flat review: this line", "KP_Up", RULE),
    ("flat review: line above", "KP_Home", r"Virelta for Windows95 +ヘルプ +Version 1\.1"),
    ("flat review: line below", "KP_Page_Up", RULE),
    ("Alt+F4 (the viewer)", "alt+F4", r"常に手前に表示 check box checked"),
)

# Orca writes its debug log through a buffered file; a line-buffered one lets each step be read
# as it is spoken.
ORCA_LINE_BUFFERED = """
import builtins, runpy, sys
log = sys.argv[sys.argv.index('--debug-file') + 1]
real_open = builtins.open
def line_buffered(file, mode='r', *args, **kwargs):
    if file == log and 'w' in mode:
        return real_open(file, mode, 1, *args[1:], **kwargs)
    return real_open(file, mode, *args, **kwargs)
builtins.open = line_buffered
sys.argv[0] = '/usr/bin/orca'
runpy.run_path('/usr/bin/orca', run_name='__main__')
"""

SPEECHD_CONF = """AudioOutputMethod "alsa"
AudioALSADevice "null"
AddModule "espeak-ng" "sd_espeak-ng" "espeak-ng.conf"
DefaultModule espeak-ng
DefaultLanguage "ja"
"""


class Session:
    def __init__(self, program, work):
        self.work = work
        self.display = harness.Display(work, work, "orca")
        self.cleanups = []
        self.procs = []
        self.log = os.path.join(work, "orca.log")
        self.read = 0
        self.program = program

    def start(self):
        self.display.start()
        harness.enable_accessibility(self.display, self.cleanups.append)
        env = self.display.env
        env["HOME"] = self.work
        env["XDG_RUNTIME_DIR"] = tempfile.mkdtemp(dir=self.work)
        env["XDG_CONFIG_HOME"] = tempfile.mkdtemp(dir=self.work)
        speechd = os.path.join(self.work, "speechd")
        os.makedirs(os.path.join(speechd, "modules"))
        with open(os.path.join(speechd, "speechd.conf"), "w") as f:
            f.write(SPEECHD_CONF)
        open(os.path.join(speechd, "modules", "espeak-ng.conf"), "w").close()
        socket = os.path.join(self.work, "speechd.sock")
        self.spawn(["speech-dispatcher", "-s", "-t", "0", "-C", speechd, "-S", socket, "-L", self.work], "speechd")
        env["SPEECHD_ADDRESS"] = "unix_socket:" + socket
        wait_until(lambda: os.path.exists(socket), timeout=10, message="speech-dispatcher did not start")
        prefs = os.path.join(self.work, "orca-prefs")
        os.makedirs(prefs)
        orca = self.spawn(["/usr/bin/python3", "-c", ORCA_LINE_BUFFERED, "-u", prefs, "--debug-file", self.log],
                          "orca")

        def on():
            if orca.poll() is not None:
                with open(os.path.join(self.work, "orca.out"), encoding="utf-8", errors="replace") as f:
                    out = f.read()
                # An Orca started outside these tests since other_orca() looked.
                if "Another screen reader process is already running" in out:
                    raise OrcaTaken("another Orca of this user started meanwhile, and Orca runs once per user")
                raise AssertionError("Orca ended with status %s at start: %s" % (orca.returncode, out.strip()))
            return "Screen reader on" in " ".join(self.spoken())
        wait_until(on, timeout=60, message="Orca did not say it is on within 60 s")
        self.gadget = harness.Gadget(self.display, self.program, env["XDG_CONFIG_HOME"], env["XDG_RUNTIME_DIR"],
                                     self.work, 1)
        self.procs.append(self.gadget.proc)
        self.since()

    def spawn(self, args, name):
        out = open(os.path.join(self.work, name + ".out"), "wb")
        self.procs.append(subprocess.Popen(args, env=self.display.env, stdout=out, stderr=subprocess.STDOUT))
        out.close()
        return self.procs[-1]

    def spoken(self):
        try:
            with open(self.log, encoding="utf-8", errors="replace") as f:
                text = f.read()
        except FileNotFoundError:
            return []
        return re.findall(r"SPEECH OUTPUT: '([^']*)'", text)

    def since(self):
        """What Orca said since the last call."""
        said = self.spoken()
        new, self.read = said[self.read:], len(said)
        return new

    @staticmethod
    def heard(expected, said):
        if not expected:
            return True
        return any(re.search(expected, s.strip()) for s in said) or bool(re.search(expected, " ".join(said)))

    def listen(self, expected, timeout):
        said = []
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            said += self.since()
            if expected and self.heard(expected, said):
                break
            time.sleep(0.2)
        return said

    def step(self, keys, expected, timeout=8):
        said = []
        if keys is None:
            self.display.run(["xdotool", "windowactivate", "--sync", str(self.gadget.wid)])
        elif callable(keys):
            keys(self)
        elif isinstance(keys, tuple):
            key, times = keys
            for _ in range(times):
                self.display.keys(key)
                said += self.listen(expected, 1.5)
                if self.heard(expected, said):
                    break
        elif isinstance(keys, list):
            for key in keys:
                self.display.keys(key)
                time.sleep(0.4)
        else:
            self.display.keys(keys)
        said += self.listen(expected, timeout)
        # What follows at once belongs to this step too.
        time.sleep(0.8)
        said += self.since()
        return said, self.heard(expected, said)

    def gadget_ended(self, timeout=10):
        """What shows that the gadget ended through its shutdown, or None."""
        try:
            status = self.gadget.wait_exit(timeout)
        except subprocess.TimeoutExpired:
            return None
        settings = os.path.join(self.display.env["XDG_CONFIG_HOME"], harness.SETTINGS_FILE)
        if status != 0 or not os.path.exists(settings):
            return None
        return "exit status 0, %s written" % harness.SETTINGS_FILE

    def stop(self):
        for proc in reversed(self.procs):
            if proc.poll() is None:
                proc.terminate()
                try:
                    proc.wait(timeout=5)
                except subprocess.TimeoutExpired:
                    proc.kill()
        for cleanup in reversed(self.cleanups):
            cleanup()
        self.display.stop()


class OrcaTaken(Exception):
    """Another Orca of this user runs: this session's would end at once."""


def claim_orca():
    """This user's Orca for one session of these tests: an open lock file to keep while the
    session runs, or None when another session holds it. Checking for another Orca and then
    starting one leaves a gap in which a second session does the same, and one of them ends."""
    lock = open(os.path.join(tempfile.gettempdir(), "virelta-orca-%d.lock" % os.getuid()), "w")
    try:
        fcntl.flock(lock, fcntl.LOCK_EX | fcntl.LOCK_NB)
    except BlockingIOError:
        lock.close()
        return None
    return lock


def other_orca():
    """Orca runs once per user: it ends at start when another Orca of this user is running,
    whatever its display."""
    return subprocess.run(["pgrep", "-u", str(os.getuid()), "-x", "orca"], capture_output=True).returncode == 0


def run_session(program, report=print):
    """Plays every step; returns the steps that did not say what they should, and the log."""
    work = tempfile.mkdtemp(prefix="virelta-orca-")
    session = Session(program, work)
    failed = []
    try:
        session.start()
        for name, keys, expected in STEPS:
            said, ok = session.step(keys, expected)
            if not ok:
                failed.append((name, expected, said))
            report("%s %-36s %s" % ("ok  " if ok else "FAIL", name, " | ".join(s.strip() for s in said)))
        # The popup is named, as Orca's own log of the menu's events shows.
        with open(session.log, encoding="utf-8", errors="replace") as f:
            if "[popup menu | オプション]" not in f.read():
                failed.append(("the popup's title", "[popup menu | オプション]", []))
        # Alt+F4 on the gadget ends it at once, as it closes every window, with its settings saved.
        session.display.keys("alt+F4")
        ended = session.gadget_ended()
        report("%s %-36s %s" % ("ok  " if ended else "FAIL", "Alt+F4 (the gadget)", ended or "still running"))
        if not ended:
            failed.append(("Alt+F4 (the gadget)", "exit status 0, the settings saved", []))
    finally:
        session.stop()
    return failed, session.log


def main():
    program = harness.program_path()
    for tool in ("orca", "speech-dispatcher", "xdotool", "Xvfb", "openbox"):
        if not shutil.which(tool):
            sys.exit("%s is not installed" % tool)
    lock = claim_orca()
    if not lock or other_orca():
        sys.exit("another Orca of this user is running; this one would not start")
    try:
        failed, log = run_session(program)
    except OrcaTaken as e:
        sys.exit(str(e))
    finally:
        lock.close()
    print("Orca's log: %s" % log)
    sys.exit(1 if failed else 0)


if __name__ == "__main__":
    main()
