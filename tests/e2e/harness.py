"""Fixture for the end-to-end tests: the real program on a private X server under a real window
manager, driven with real input and read back from the window system, the settings file and
screenshots.

Each test class gets its own Xvfb and window manager (openbox, or the one named by --wm= or
$VIRELTA_WM, or the class's own); each test gets a fresh settings directory and
starts the program itself, as often as it needs.
"""

import atexit
import configparser
import ctypes
import ctypes.util
import os
import re
import select
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
REPO = os.path.dirname(os.path.dirname(HERE))

APP_TITLE = "Virelta for Windows95"
MAIN_TITLE = "Form1"
SETTINGS_FILE = "WIN_ZORVIK.conf"
TWIPS_PER_PIXEL = 15

# Window-relative places in pixels, framed layout.
PLATE = (5, 45)          # frame plate, below the left lamp
PLATE_RIGHT = (180, 45)  # frame plate, right of the pin lamp
PANEL = (30, 13)         # dark panel above the text line
TEXT = (92, 29)          # middle of the time text
OPTIONS_LAMP = (16, 25)
PIN_LAMP = (166, 25)
PANEL_RECT = (25, 10, 134, 31)
TEXT_RECT = (25, 18, 134, 22)
LAMP_RECTS = ((9, 9, 15, 32), (159, 9, 15, 32))
FRAMED_SIZE = (186, 52)

XDOTOOL_TIMEOUT = 10
# How long a window manager asked to activate a window may take to name it _NET_ACTIVE_WINDOW
# before Display.activate gives it an event.
ACTIVATED_WITHIN = 0.5
# A root window property of the suite's own, changed only to give a window manager an event.
WAKE_PROPERTY = "_VIRELTA_TEST_WAKE"
START_TIMEOUT = 10
# Text on the screen, found by its colour: a pixel at least this share of the way from the panel's
# colour to the text's, and this many of them. The uptime text has over 200 in the compact
# look's small face, whatever the digits; a label left undrawn has none.
TEXT_LEAST_SHARE = 0.5
TEXT_LEAST_PIXELS = 100

# The window managers a display can run: the command, and the name it gives on the window that
# tells clients a window manager is there. "placing" and "placing-no-above" are the fixture of
# tests/fixtures/: it places every new window itself, as it maps it or ("placing-late") a
# moment after; "placing-no-above" does not offer to keep a window above the others.
WINDOW_MANAGERS = {
    "openbox": (["openbox", "--sm-disable"], "Openbox"),
    "icewm": (["icewm"], "IceWM"),
    "placing": (["{fixture}"], "placing-wm"),
    "placing-no-above": (["{fixture}", "--no-above"], "placing-wm"),
    "placing-late": (["{fixture}", "--place-late"], "placing-wm"),
    # The same fixture putting a window where it asks, in a frame of its own it reports or not,
    # with an X border of its own, or off the place by a frame it keeps room for; or framing
    # it yet putting the window itself where it asks.
    "placing-framed": (["{fixture}", "--obey", "--frame"], "placing-wm"),
    "placing-extents": (["{fixture}", "--obey", "--extents"], "placing-wm"),
    "placing-border": (["{fixture}", "--obey", "--border"], "placing-wm"),
    "placing-shifting": (["{fixture}", "--obey", "--shift-at-map"], "placing-wm"),
    "placing-framed-window": (["{fixture}", "--obey", "--frame", "--window-where-asked"], "placing-wm"),
}

# Every process the fixture starts, so that nothing outlives an interrupted run.
_children = set()


def _reap_children():
    for proc in list(_children):
        if proc.poll() is None:
            proc.kill()
            try:
                proc.wait(timeout=5)
            except subprocess.TimeoutExpired:
                pass
        _children.discard(proc)


atexit.register(_reap_children)


def _read(path):
    with open(path, encoding="utf-8", errors="replace") as f:
        return f.read().strip()


def _spawn(args, env, **kwargs):
    proc = subprocess.Popen(args, env=env, **kwargs)
    _children.add(proc)
    return proc


def _stop(proc, sig=signal.SIGTERM, timeout=5):
    """Ends a process the fixture started; returns its exit status."""
    if proc.poll() is None:
        proc.send_signal(sig)
        try:
            proc.wait(timeout=timeout)
        except subprocess.TimeoutExpired:
            proc.kill()
            proc.wait(timeout=5)
    _children.discard(proc)
    return proc.returncode


_options_from_argv = {}


def _option_from_argv(name):
    """--NAME=VALUE taken out of argv, so unittest does not see it; remembered for later calls."""
    prefix = "--%s=" % name
    for i, arg in enumerate(sys.argv[1:], 1):
        if arg.startswith(prefix):
            _options_from_argv[name] = arg[len(prefix):]
            del sys.argv[i]
            break
    return _options_from_argv.get(name)


def program_path():
    """The program under test: --virelta=PATH, else $VIRELTA, else the default build's."""
    path = _option_from_argv("virelta") or os.environ.get("VIRELTA") or os.path.join(REPO, "build", "virelta")
    return os.path.abspath(path)


def window_manager_name():
    """The window manager the tests run under: --wm=NAME, else $VIRELTA_WM, else openbox."""
    name = _option_from_argv("wm") or os.environ.get("VIRELTA_WM") or "openbox"
    if name not in WINDOW_MANAGERS:
        raise SystemExit("unknown window manager %r; known: %s" % (name, ", ".join(sorted(WINDOW_MANAGERS))))
    return name


def _fixture_wm_path():
    path = os.environ.get("VIRELTA_FIXTURE_WM") or os.path.join(
        os.environ.get("VIRELTA_BUILD_DIR") or os.path.join(REPO, "build"), "tests", "placing-wm")
    if not os.access(path, os.X_OK):
        raise unittest.SkipTest("the fixture window manager %s is not built" % path)
    return path


def title_pattern(title):
    """An exact-match pattern for xdotool's POSIX regular expressions."""
    return "^" + re.sub(r"([.^$*+?()\[\]{}|\\])", r"\\\1", title) + "$"


def wait_until(predicate, timeout=5.0, interval=0.05, message=None):
    """Polls predicate until it returns something true; returns that value or fails."""
    deadline = time.monotonic() + timeout
    while True:
        value = predicate()
        if value:
            return value
        if time.monotonic() > deadline:
            raise AssertionError(message or "condition not met within %.1f s" % timeout)
        time.sleep(interval)


class XError(RuntimeError):
    pass


def start_xvfb(args=("-screen", "0", "1280x800x24"), log=None, new_session=False, timeout=15):
    """A private Xvfb on a display number it picks itself (-displayfd), for the tests and the
    benchmarks alike, with args for its screen and more: returns the process and its DISPLAY
    (":N") once it takes clients. Its output goes to the open file log (nowhere by default);
    new_session keeps a Ctrl-C at the terminal from ending it before the clients on it.
    Raises XError."""
    read_end, write_end = os.pipe()
    try:
        xvfb = _spawn(
            # -noreset: by default the server resets when its last client leaves, and a client
            # that connects during the reset (openbox right after the readiness probe) fails.
            ["Xvfb", "-displayfd", str(write_end), "-nolisten", "tcp", "-noreset"] + list(args),
            env=os.environ.copy(), pass_fds=(write_end,), stdout=log or subprocess.DEVNULL,
            stderr=subprocess.STDOUT, start_new_session=new_session)
    finally:
        os.close(write_end)
    number = b""
    deadline = time.monotonic() + timeout
    try:
        while not number.endswith(b"\n"):
            remaining = deadline - time.monotonic()
            if remaining <= 0 or not select.select([read_end], [], [], remaining)[0]:
                raise XError("Xvfb did not report its display")
            chunk = os.read(read_end, 16)
            if not chunk:
                raise XError("Xvfb ended before reporting its display")
            number += chunk
    except XError:
        _stop(xvfb)
        raise
    finally:
        os.close(read_end)
    return xvfb, ":" + number.decode().strip()


def window_manager_on(env):
    """The name the window manager on env's display gives on its _NET_SUPPORTING_WM_CHECK
    window, which it names last, once it manages the screen; "" until then."""
    def xprop(*args):
        return subprocess.run(["xprop"] + list(args), env=env, capture_output=True, text=True,
                              timeout=XDOTOOL_TIMEOUT, check=False).stdout
    match = re.search(r"window id # (0x[0-9a-f]+)", xprop("-root", "_NET_SUPPORTING_WM_CHECK"))
    return xprop("-id", match.group(1), "_NET_WM_NAME") if match else ""


def redirect_taken(env):
    """Whether a window manager manages env's display: a client holds the root window's
    substructure redirect, which only one client can. For those that name themselves nowhere
    (stumpwm sets no _NET_SUPPORTING_WM_CHECK)."""
    lib = _libx11()
    handler_type = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p, ctypes.c_void_p)
    lib.XSetErrorHandler.restype = ctypes.c_void_p
    lib.XSetErrorHandler.argtypes = [ctypes.c_void_p]
    lib.XSelectInput.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_long]
    lib.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
    errors = []
    handler = handler_type(lambda display, event: errors.append(event) or 0)
    substructure_redirect = 1 << 20
    connection = _open_display(env)
    previous = lib.XSetErrorHandler(ctypes.cast(handler, ctypes.c_void_p))
    try:
        lib.XSelectInput(connection, lib.XDefaultRootWindow(connection), substructure_redirect)
        lib.XSync(connection, 0)
        return bool(errors)
    finally:
        lib.XSetErrorHandler(previous)
        lib.XCloseDisplay(connection)


_xlib = None


def _libx11():
    global _xlib
    if _xlib is None:
        lib = ctypes.CDLL(ctypes.util.find_library("X11") or "libX11.so.6")
        lib.XOpenDisplay.restype = ctypes.c_void_p
        lib.XOpenDisplay.argtypes = [ctypes.c_char_p]
        lib.XDefaultRootWindow.restype = ctypes.c_ulong
        lib.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
        ulong_p, int_p = ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.c_int)
        lib.XQueryPointer.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ulong_p, ulong_p, int_p, int_p, int_p, int_p,
                                      ctypes.POINTER(ctypes.c_uint)]
        lib.XCloseDisplay.argtypes = [ctypes.c_void_p]
        _xlib = lib
    return _xlib


_xtst = None


def _open_display(env):
    """An Xlib connection to env's display, with env's XAUTHORITY: a nested compositor's
    XWayland asks for the cookie it wrote, which this process's own environment lacks."""
    lib = _libx11()
    saved = os.environ.get("XAUTHORITY")
    if env.get("XAUTHORITY"):
        os.environ["XAUTHORITY"] = env["XAUTHORITY"]
    try:
        connection = lib.XOpenDisplay(env["DISPLAY"].encode())
    finally:
        if saved is None:
            os.environ.pop("XAUTHORITY", None)
        else:
            os.environ["XAUTHORITY"] = saved
    if not connection:
        raise XError("cannot connect to the X server %s" % env["DISPLAY"])
    return connection


def _xtest_clicks(env, button, count, gap_ms):
    """`count` clicks of `button` where the pointer is, `gap_ms` apart as the X server counts
    them. xdotool sleeps between the clicks itself, and on a loaded machine it can wake after
    the double-click interval is over; XTest's own delay is the server's."""
    global _xtst
    lib = _libx11()
    if _xtst is None:
        _xtst = ctypes.CDLL(ctypes.util.find_library("Xtst") or "libXtst.so.6")
        _xtst.XTestFakeButtonEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]
    lib.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
    connection = _open_display(env)
    try:
        for i in range(count):
            _xtst.XTestFakeButtonEvent(connection, button, 1, gap_ms if i else 0)
            _xtst.XTestFakeButtonEvent(connection, button, 0, 0)
        lib.XSync(connection, 0)
    finally:
        lib.XCloseDisplay(connection)


def _pointer_grabbed(env):
    """Whether another client holds the pointer, as a window manager does for the whole of a
    move it runs: a grab of our own fails then. Ours is let go of at once."""
    lib = _libx11()
    lib.XGrabPointer.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_uint, ctypes.c_int,
                                 ctypes.c_int, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_ulong]
    lib.XUngrabPointer.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
    lib.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
    grab_mode_async, already_grabbed, current_time = 1, 1, 0
    connection = _open_display(env)
    try:
        status = lib.XGrabPointer(connection, lib.XDefaultRootWindow(connection), 0, 0, grab_mode_async,
                                  grab_mode_async, 0, 0, current_time)
        lib.XUngrabPointer(connection, current_time)
        lib.XSync(connection, 0)
        return status == already_grabbed
    finally:
        lib.XCloseDisplay(connection)


def _query_pointer(env):
    """The pointer's place on the screen. xdotool getmouselocation also looks up the window
    under the pointer, and fails when that window is destroyed meanwhile (a box closing)."""
    lib = _libx11()
    connection = _open_display(env)
    try:
        root, child = ctypes.c_ulong(), ctypes.c_ulong()
        x, y, wx, wy = ctypes.c_int(), ctypes.c_int(), ctypes.c_int(), ctypes.c_int()
        mask = ctypes.c_uint()
        lib.XQueryPointer(connection, lib.XDefaultRootWindow(connection), ctypes.byref(root), ctypes.byref(child),
                          ctypes.byref(x), ctypes.byref(y), ctypes.byref(wx), ctypes.byref(wy), ctypes.byref(mask))
        return x.value, y.value
    finally:
        lib.XCloseDisplay(connection)


class Display:
    """A private Xvfb with a window manager running on it (openbox unless asked otherwise)."""

    def __init__(self, workdir, logdir=None, name="display", monitors=None, wm=None):
        """monitors: (width, height, x, y) of each monitor, for a desktop of several, the first
        the primary one; wm: a name of WINDOW_MANAGERS."""
        self.workdir = workdir
        self.monitors = monitors
        self.wm_name = wm or window_manager_name()
        self.xvfb_log = os.path.join(logdir or workdir, name + "-xvfb.log")
        self.wm_log = os.path.join(logdir or workdir, "%s-%s.log" % (name, self.wm_name))
        self.env = None
        self.xvfb = None
        self.wm = None
        self._held = set()

    def _screen_args(self):
        if not self.monitors:
            return ["-screen", "0", "1280x800x24"]
        width = max(x + w for w, h, x, y in self.monitors)
        height = max(y + h for w, h, x, y in self.monitors)
        return ["-screen", "0", "%dx%dx24" % (width, height)]

    def _set_monitors(self):
        # RandR monitors over the one screen, which is how Qt learns of several.
        for i, (w, h, x, y) in enumerate(self.monitors):
            output = "screen" if i == 0 else "none"
            # The physical size only has to look plausible: 96 dots per inch.
            self.run(["xrandr", "--setmonitor", "monitor%d" % i,
                      "%d/%dx%d/%d+%d+%d" % (w, round(w * 25.4 / 96), h, round(h * 25.4 / 96), x, y), output])

    def start(self):
        self.start_server()
        self.start_window_manager()

    def start_server(self):
        """Xvfb alone; self.env then reaches it."""
        log = open(self.xvfb_log, "wb")
        try:
            self.xvfb, display = start_xvfb(self._screen_args(), log=log)
        except XError as error:
            raise XError("%s: see %s" % (error, self.xvfb_log))
        finally:
            log.close()

        env = os.environ.copy()
        env["DISPLAY"] = display
        env.pop("XAUTHORITY", None)
        # The program must choose X11 itself, as on a plain X session.
        env.pop("WAYLAND_DISPLAY", None)
        env.pop("QT_QPA_PLATFORM", None)
        # Nor the session manager of the desktop the tests run on, if any.
        env.pop("SESSION_MANAGER", None)
        # With no session bus, libdbus would start a dbus-daemon per client that outlives the test.
        env["DBUS_SESSION_BUS_ADDRESS"] = "unix:path=" + os.path.join(self.workdir, "no-session-bus")
        # What the clients keep (the accessibility bus's socket, dconf's, a window manager's log)
        # goes into the display's folder, never into the user's cache or session.
        for name, folder in (("XDG_CACHE_HOME", "cache"), ("XDG_RUNTIME_DIR", "runtime")):
            env[name] = os.path.join(self.workdir, folder)
            os.makedirs(env[name], mode=0o700, exist_ok=True)
        self.env = env
        wait_until(lambda: self.run(["xprop", "-root", "-len", "0", "_NET_SUPPORTED"], check=False).returncode == 0,
                   timeout=10, message="the X server does not answer")
        if self.monitors:
            self._set_monitors()

    def start_window_manager(self):
        command, _ = WINDOW_MANAGERS[self.wm_name]
        command = [_fixture_wm_path() if arg == "{fixture}" else arg for arg in command]
        wm_env = dict(self.env)
        # IceWM's own configuration folder, so that a user's preferences do not change the test.
        wm_env["ICEWM_PRIVCFG"] = os.path.join(self.workdir, "icewm")
        wm_log = open(self.wm_log, "wb")
        try:
            self.wm = _spawn(command, env=wm_env, stdout=wm_log, stderr=subprocess.STDOUT)
        finally:
            wm_log.close()
        # A window mapped before the window manager manages the screen stays unmapped.
        wait_until(self._wm_ready, timeout=10, message="%s did not become ready" % self.wm_name)
        # Even after it names its check window, a client mapped at once can slip past openbox's
        # first round of managing; a moment's wait closes that gap.
        time.sleep(0.3)

    def _wm_ready(self):
        if self.wm.poll() is not None:
            probe = self.run(["xdpyinfo"], check=False)
            raise XError("%s ended with status %s: %s\nxdpyinfo on %s: %s %s\nXvfb %s: %s"
                         % (self.wm_name, self.wm.returncode, _read(self.wm_log), self.env["DISPLAY"], probe.returncode,
                            probe.stderr.strip() or probe.stdout[:200],
                            "is running" if self.xvfb.poll() is None else "ended with %s" % self.xvfb.returncode,
                            _read(self.xvfb_log)))
        return WINDOW_MANAGERS[self.wm_name][1] in window_manager_on(self.env)

    def stop(self):
        if self.wm:
            _stop(self.wm)
        if self.xvfb:
            _stop(self.xvfb)

    def run(self, args, check=True, timeout=XDOTOOL_TIMEOUT):
        result = subprocess.run(args, env=self.env, capture_output=True, text=True, timeout=timeout)
        if check and result.returncode != 0:
            raise XError("%s failed (%d): %s" % (" ".join(args), result.returncode, result.stderr.strip()))
        return result

    # Window system queries.

    def window_info(self, wid):
        """xwininfo of a window: absolute position, size, map state, override-redirect."""
        out = self.run(["xwininfo", "-id", str(wid)]).stdout

        def field(name):
            return re.search(r"^\s*" + re.escape(name) + r":\s*(.+)$", out, re.M).group(1).strip()

        return {
            "x": int(field("Absolute upper-left X")),
            "y": int(field("Absolute upper-left Y")),
            "width": int(field("Width")),
            "height": int(field("Height")),
            "viewable": field("Map State") == "IsViewable",
            "override_redirect": field("Override Redirect State") == "yes",
        }

    def geometry(self, wid):
        info = self.window_info(wid)
        return info["x"], info["y"], info["width"], info["height"]

    def settled_geometry(self, wid, timeout=5):
        """The window's geometry once it has stood still for a few readings: the window manager
        takes a moment to apply each move and size step, and some place a new window only a
        moment after mapping it."""
        last = [None, 0]

        def still():
            now = self.geometry(wid)
            last[1] = last[1] + 1 if now == last[0] else 0
            last[0] = now
            return last[1] >= 3 and now
        return wait_until(still, timeout=timeout, interval=0.1,
                          message="window %#x kept moving for %.0f s" % (wid, timeout))

    def prop(self, wid, name):
        """The value text of a window property, or None when it is not set."""
        out = self.run(["xprop", "-id", str(wid), name]).stdout.strip()
        if "not found" in out or "no such atom" in out or "=" not in out:
            return None
        return out.split("=", 1)[1].strip()

    def net_wm_state(self, wid):
        value = self.prop(wid, "_NET_WM_STATE")
        return set(a.strip() for a in value.split(",")) if value else set()

    def managed_windows(self):
        """The windows the window manager manages (_NET_CLIENT_LIST), or None when it keeps no
        such list or the X server is gone."""
        result = self.run(["xprop", "-root", "_NET_CLIENT_LIST"], check=False)
        if result.returncode != 0 or "window id #" not in result.stdout:
            return None
        return [int(w, 16) for w in re.findall(r"0x[0-9a-f]+", result.stdout.split("#", 1)[1])]

    def frame_extents(self, wid):
        value = self.prop(wid, "_NET_FRAME_EXTENTS")
        return tuple(int(v) for v in value.split(",")) if value else None

    def parent(self, wid):
        out = self.run(["xwininfo", "-children", "-id", str(wid)]).stdout
        return int(re.search(r"Parent window id: (0x[0-9a-f]+)", out).group(1), 16)

    def reparenting_frame_corner(self, wid):
        """The outer corner, on the root, of the window's ancestor that is a child of the root:
        the frame a reparenting window manager put it in; None where none did."""
        out = self.run(["xwininfo", "-root"]).stdout
        root = int(re.search(r"Window id: (0x[0-9a-f]+)", out).group(1), 16)
        frame = wid
        while True:
            parent = self.parent(frame)
            if parent in (root, 0):
                break
            frame = parent
        if frame == wid:
            return None
        out = self.run(["xwininfo", "-id", str(frame)]).stdout
        # A child of the root: its place relative to its parent is its outer corner on the root.
        return tuple(int(re.search(r"Relative upper-left %s:\s*(-?\d+)" % axis, out).group(1)) for axis in "XY")

    def activate(self, wid):
        """Asks the window manager to make wid its active window, as a pager does, and waits as
        xdotool windowactivate --sync does: until the window manager names wid active, or not at
        all where it offers no _NET_ACTIVE_WINDOW. Raises subprocess.TimeoutExpired.

        A window manager may sleep on events it has read already: pekwm 0.1.18's
        X11::getNextEvent (src/X11.cc) calls XFlush between XPending and select(), and what the
        flush reads (the request, or the FocusIn that answers it) waits in Xlib's queue until
        another event wakes it, which a user's next pointer motion does. While the window is not
        named, a property change on the root window now and then is that next event."""
        proc = subprocess.Popen(["xdotool", "windowactivate", "--sync", str(wid)], env=self.env,
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        deadline = time.monotonic() + XDOTOOL_TIMEOUT
        wake_at = time.monotonic() + ACTIVATED_WITHIN
        try:
            while proc.poll() is None:
                now = time.monotonic()
                if now > deadline:
                    raise subprocess.TimeoutExpired(proc.args, XDOTOOL_TIMEOUT)
                if now > wake_at:
                    self.run(["xprop", "-root", "-f", WAKE_PROPERTY, "32c", "-set", WAKE_PROPERTY, "1"])
                    wake_at = now + ACTIVATED_WITHIN
                time.sleep(0.05)
        finally:
            if proc.poll() is None:
                proc.kill()
                proc.wait()

    def search(self, *criteria, viewable=True):
        """Ids of the (viewable) windows that meet every criterion (xdotool search terms)."""
        args = ["xdotool", "search", "--all"] + (["--onlyvisible"] if viewable else []) + list(criteria)
        result = self.run(args, check=False)
        return [int(line) for line in result.stdout.split()]

    # Input.

    def pointer(self):
        return _query_pointer(self.env)

    def move_pointer(self, x, y):
        # --sync waits for the pointer to move, so it would wait for ever when it is there already.
        if self.pointer() == (x, y):
            return
        self.run(["xdotool", "mousemove", "--sync", str(x), str(y)])

    def press(self, button=1):
        self.run(["xdotool", "mousedown", str(button)])
        self._held.add(button)

    def release(self, button=1):
        self.run(["xdotool", "mouseup", str(button)])
        self._held.discard(button)

    def wait_pointer_free(self, timeout=5.0):
        """Waits until no client holds the pointer: a window manager's move ends when it sees
        the release, which may be a while after the window stood at its last place, and only
        then tells the window where it went."""
        wait_until(lambda: not _pointer_grabbed(self.env), timeout=timeout,
                   message="the pointer was still held (a window manager's move not ended) %.0f s after the release"
                   % timeout)

    def held_buttons(self):
        return sorted(self._held)

    def click(self, x, y, button=1):
        self.move_pointer(x, y)
        self.run(["xdotool", "click", str(button)])

    def double_click(self, x, y, button=1):
        self.move_pointer(x, y)
        _xtest_clicks(self.env, button, 2, 80)

    def keys(self, *names):
        self.run(["xdotool", "key", "--delay", "60"] + list(names))

    def type_text(self, text):
        self.run(["xdotool", "type", "--delay", "40", text])

    # Pictures.

    def screenshot(self, path, wid=None, region=None):
        """Grabs a window, or a region (x, y, w, h) of the screen, to a PNG; returns its pixels."""
        if wid is not None:
            self.run(["import", "-window", str(wid), path])
        else:
            x, y, w, h = region
            self.run(["import", "-window", "root", "-crop", "%dx%d+%d+%d" % (w, h, x, y), "+repage", path])
        return Image.read(path)


class Image:
    """Pixels of a picture file, read through ImageMagick as a binary PPM."""

    def __init__(self, width, height, data):
        self.width, self.height, self.data = width, height, data

    @classmethod
    def read(cls, path):
        ppm = subprocess.run(["convert", path, "-depth", "8", "ppm:-"], capture_output=True,
                             timeout=XDOTOOL_TIMEOUT, check=True).stdout
        # P6 <width> <height> <maxval> then one whitespace byte, then the pixels.
        match = re.match(rb"P6\s+(\d+)\s+(\d+)\s+(\d+)\s", ppm)
        width, height = int(match.group(1)), int(match.group(2))
        return cls(width, height, ppm[match.end():])

    def is_flat(self):
        return self.data == self.data[:3] * (self.width * self.height)

    def pixel(self, x, y):
        i = 3 * (y * self.width + x)
        return tuple(self.data[i:i + 3])

    def pixels(self, rect, exclude=()):
        x0, y0, w, h = rect
        for y in range(y0, y0 + h):
            for x in range(x0, x0 + w):
                if not any(ex <= x < ex + ew and ey <= y < ey + eh for ex, ey, ew, eh in exclude):
                    yield self.pixel(x, y)

    def dominant(self, rect, exclude=()):
        counts = {}
        for p in self.pixels(rect, exclude):
            counts[p] = counts.get(p, 0) + 1
        return max(counts, key=counts.get)

    def count_near(self, rect, colour, tolerance=8):
        return sum(1 for p in self.pixels(rect)
                   if all(abs(a - b) <= tolerance for a, b in zip(p, colour)))

    def count_text(self, rect, text, panel, tolerance=16):
        """Pixels of text of colour `text` drawn over `panel`: a small face is mostly the
        antialiased edges of its strokes, so a pixel counts when it lies at least half-way from
        the panel's colour to the text's on the line between them."""
        towards = [t - b for t, b in zip(text, panel)]
        length2 = sum(c * c for c in towards)
        count = 0
        for p in self.pixels(rect):
            offset = [a - b for a, b in zip(p, panel)]
            share = sum(a * b for a, b in zip(offset, towards)) / length2
            if not TEXT_LEAST_SHARE <= share <= 1 + TEXT_LEAST_SHARE:
                continue
            if sum((a - share * b) ** 2 for a, b in zip(offset, towards)) <= tolerance * tolerance:
                count += 1
        return count


def colorref_to_rgb(value):
    return value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF


class Gadget:
    """One run of the program."""

    def __init__(self, display, path, config_home, runtime_dir, logdir, run_number, wait=True, extra_env=None):
        self.display = display
        env = dict(display.env, **(extra_env or {}))
        env["XDG_CONFIG_HOME"] = config_home
        env["XDG_RUNTIME_DIR"] = runtime_dir
        self.log_path = os.path.join(logdir, "virelta-%d.log" % run_number)
        log = open(self.log_path, "wb")
        try:
            self.proc = _spawn([path], env=env, stdout=log, stderr=subprocess.STDOUT)
        finally:
            log.close()
        self.wid = None
        if wait:
            self.wait_mapped()

    def wait_mapped(self):
        self._settled = False
        try:
            self.wid = wait_until(self._main_window, timeout=START_TIMEOUT,
                                  message="the window %r was not mapped within %d s" % (MAIN_TITLE, START_TIMEOUT))
        except AssertionError as e:
            windows = []
            for w in self.display.search("--pid", str(self.proc.pid), viewable=False):
                try:
                    windows.append((hex(w), self.display.window_info(w)))
                except XError:
                    pass  # gone in the meantime
            self.kill()
            raise AssertionError("%s; the program's windows: %s; its output:\n%s"
                                 % (e, windows, self.log())) from None

    def _main_window(self):
        if self.proc.poll() is not None:
            raise AssertionError("the program ended with status %s at start" % self.proc.returncode)
        for wid in self.display.search("--pid", str(self.proc.pid), "--name", title_pattern(MAIN_TITLE)):
            if self.display.window_info(wid)["viewable"]:
                return wid
        return None

    def log(self):
        with open(self.log_path, encoding="utf-8", errors="replace") as f:
            return f.read()

    @property
    def running(self):
        return self.proc.poll() is None

    def windows(self):
        """Ids of this run's viewable windows."""
        return self.display.search("--pid", str(self.proc.pid))

    def popups(self):
        return [w for w in self.windows() if self.display.window_info(w)["override_redirect"]]

    def wait_for_window(self, title, timeout=5.0):
        return wait_until(lambda: (self.display.search("--pid", str(self.proc.pid), "--name", title_pattern(title))
                                   or [None])[0],
                          timeout=timeout, message="no window titled %r appeared" % title)

    def wait_gone(self, wid, timeout=5.0):
        wait_until(lambda: wid not in self.windows(), timeout=timeout,
                   message="window %#x is still shown" % wid)

    def geometry(self):
        return self.display.geometry(self.wid)

    def net_wm_state(self):
        return self.display.net_wm_state(self.wid)

    def settled(self):
        """The window's geometry; the first time after it was mapped, once it stands still, so
        that no press lands where the window manager is about to take it away from."""
        if getattr(self, "_settled", True):
            return self.geometry()
        geometry = self.display.settled_geometry(self.wid)
        self._settled = True
        return geometry

    def at(self, place):
        """Screen position of a window-relative pixel."""
        x, y, _, _ = self.settled()
        return x + place[0], y + place[1]

    def click(self, place, button=1):
        self.display.click(*self.at(place), button=button)

    def double_click(self, place):
        self.display.double_click(*self.at(place))

    def menu_command(self, downs, timeout=3.0):
        """Opens the options menu with a right press on the time and takes the item `downs`
        lines down: 3 is ヘルプ, 4 バージョン."""
        x, y = self.at(TEXT)
        self.display.move_pointer(x, y)
        self.display.press(3)
        self.display.release(3)
        wait_until(self.popups, timeout=timeout, message="the options menu did not open")
        self.display.keys(*(["Down"] * downs + ["Return"]))

    def menu_keys(self, opener, item, timeout=3.0):
        """Opens a menu from the keyboard (`opener`, e.g. "alt+o") and takes an item by its key,
        each key once the menu shows the one before, as a user sees it: keys the program reads
        only after the menu has closed go to the menu's grab, and are lost with it."""
        self.display.keys(opener)
        wait_until(self.popups, timeout=timeout, message="the menu did not open on %s" % opener)
        self.display.keys(item)
        wait_until(lambda: not self.popups(), timeout=timeout,
                   message="the menu was still open %.0f s after %s" % (timeout, item))

    def drag(self, place, dx, dy):
        """Left press on a window-relative pixel, move the pointer by (dx, dy) as a hand does,
        release, and wait for the window manager to end its move. Returns where the window must
        then be: moved by the pointer's travel."""
        d = self.display
        # Named through the class: other window classes borrow drag (the installer test's).
        x0, y0, _, _ = Gadget.settled(self)
        x, y = x0 + place[0], y0 + place[1]
        d.move_pointer(x, y)
        d.press(1)
        # The first pixels one at a time, past the drag threshold, then a pause as a hand makes:
        # the window manager takes the move over only after the program has seen that motion.
        n = max(abs(dx), abs(dy))
        for i in range(1, min(6, n) + 1):
            d.move_pointer(x + round(dx * i / n), y + round(dy * i / n))
            time.sleep(0.03)
        time.sleep(0.3)
        d.move_pointer(x + dx // 2, y + dy // 2)
        d.move_pointer(x + dx, y + dy)
        d.release(1)
        d.wait_pointer_free()
        return x0 + dx, y0 + dy

    def wait_exit(self, timeout=10.0):
        try:
            status = self.proc.wait(timeout=timeout)
        finally:
            _children.discard(self.proc)
        self._wait_window_let_go()
        return status

    def _wait_window_let_go(self, timeout=5.0):
        """Waits, once the program has ended, until the window manager no longer manages its
        window. The X server gives the next program the same window ids, and a window manager
        that is behind (on a loaded machine) still lets go of the old window by its id: openbox
        puts "it" back where the old window stood, which is then the new program's window."""
        if self.wid is None:
            return

        def let_go():
            managed = self.display.managed_windows()
            return managed is None or self.wid not in managed
        wait_until(let_go, timeout=timeout,
                   message="the window manager still manages window %#x %.0f s after its program ended"
                   % (self.wid, timeout))

    def wait_exit_unasked(self, how, timeout=10.0):
        """Waits for the program to end, failing should it show its question on the way."""
        def ended():
            if self.display.search("--pid", str(self.proc.pid), "--name", title_pattern(APP_TITLE)):
                raise AssertionError("%s brought up a question" % how)
            return not self.running
        wait_until(ended, timeout=timeout, message="the program still runs after %s" % how)
        return self.wait_exit()

    def terminate(self, sig=signal.SIGTERM):
        self.proc.send_signal(sig)
        return self.wait_exit()

    def kill(self):
        status = _stop(self.proc, signal.SIGKILL)
        self._wait_window_let_go()
        return status


class GadgetTestCase(unittest.TestCase):
    """Base class: a display per class, a settings directory per test."""

    program = None
    window_manager = None  # a name of WINDOW_MANAGERS, or the one the run was given
    display_type = Display  # or one that starts a desktop of its own (tests/e2e/desktops.py)

    @classmethod
    def setUpClass(cls):
        cls.program = program_path()
        if not os.access(cls.program, os.X_OK):
            raise unittest.SkipTest("the program %s is not built" % cls.program)
        cls.artifacts = os.environ.get("VIRELTA_ARTIFACTS") or os.path.join(
            os.path.dirname(cls.program), "test-artifacts")
        os.makedirs(cls.artifacts, exist_ok=True)
        cls.class_dir = tempfile.mkdtemp(prefix="virelta-e2e-")
        cls.addClassCleanup(shutil.rmtree, cls.class_dir, ignore_errors=True)
        cls.display = cls.display_type(cls.class_dir, cls.artifacts, cls.__name__, wm=cls.window_manager)
        cls.addClassCleanup(cls.display.stop)
        cls.display.start()

    def setUp(self):
        self.test_dir = tempfile.mkdtemp(prefix="test-", dir=self.class_dir)
        self.runs = []
        self.fresh_settings()
        self.addCleanup(self._cleanup_runs)
        # Park the pointer where no window of the program is, so no test starts over one.
        self.display.move_pointer(1000, 700)

    def _cleanup_runs(self):
        for run in self.runs:
            if run.running:
                run.kill()
        # A test that failed with a button held would leave it held for the next test.
        for button in self.display.held_buttons():
            self.display.release(button)

    def run(self, result=None):
        if result is None:
            return super().run(result)
        before = len(result.failures) + len(result.errors)
        try:
            return super().run(result)
        finally:
            # Keep the program's output with the artifacts when something went wrong.
            if len(result.failures) + len(result.errors) > before:
                for i, run in enumerate(getattr(self, "runs", ()), 1):
                    shutil.copy(run.log_path, os.path.join(self.artifacts, "%s-run%d.log" % (self.id(), i)))

    def settled_geometry(self, wid, timeout=5):
        return self.display.settled_geometry(wid, timeout)

    def fresh_settings(self):
        """A new, empty settings directory (and runtime directory) for the next start."""
        self.config_home = tempfile.mkdtemp(prefix="config-", dir=self.test_dir)
        self.runtime_dir = tempfile.mkdtemp(prefix="runtime-", dir=self.test_dir)

    def launch(self, extra_env=None):
        run = Gadget(self.display, self.program, self.config_home, self.runtime_dir, self.test_dir,
                     len(self.runs) + 1, wait=False, extra_env=extra_env)
        self.runs.append(run)  # first, so that its output is kept even if it never shows
        run.wait_mapped()
        return run

    def uptime_env(self, uptime_ms):
        """The environment that makes the program read an uptime of uptime_ms now, the clock
        fixture preloaded; the test is skipped where the fixture is not built."""
        shift = os.environ.get("VIRELTA_FIXTURE_UPTIME_SHIFT") or os.path.join(
            os.environ.get("VIRELTA_BUILD_DIR") or os.path.join(REPO, "build"), "tests", "libuptime-shift.so")
        if not os.path.exists(shift):
            self.skipTest("the clock fixture %s is not built" % shift)
        return {"LD_PRELOAD": shift, "VIRELTA_UPTIME_SHIFT_MS": str(uptime_ms - boot_ms())}

    @property
    def settings_path(self):
        return os.path.join(self.config_home, SETTINGS_FILE)

    def settings(self):
        parser = configparser.ConfigParser(interpolation=None)
        parser.optionxform = str
        if not parser.read(self.settings_path, encoding="utf-8"):
            self.fail("no settings file at %s" % self.settings_path)
        self.assertIn("Settings", parser, "the settings file has no [Settings] section")
        return dict(parser["Settings"])

    def seed_settings(self, **values):
        with open(self.settings_path, "w", encoding="utf-8") as f:
            f.write("[Settings]\n")
            for key, value in values.items():
                f.write("%s=%s\n" % (key, value))

    def artifact(self, name):
        return os.path.join(self.artifacts, name)

    def screenshot(self, run, name):
        """The program's window as a picture, once it is drawn: mapped but not yet painted, it is
        one flat colour, which no drawn state of it is."""
        path = self.artifact(name)

        def drawn():
            image = self.display.screenshot(path, wid=run.wid)
            return None if image.is_flat() else image

        return wait_until(drawn, timeout=3, message="the window is not drawn: see " + path)

    def screenshot_with_text(self, run, name, rect, text, panel, timeout=5.0):
        """The window as a picture once it shows text of colour `text` over `panel` within
        rect (window-relative x, y, width, height), as a user reads it."""
        seen = [0]

        def shown():
            image = self.display.screenshot(self.artifact(name), wid=run.wid)
            seen[0] = image.count_text(rect, text, panel)
            return image if seen[0] >= TEXT_LEAST_PIXELS else None

        try:
            return wait_until(shown, timeout=timeout)
        except AssertionError:
            pass
        self.fail("no text of colour %s over %s in %s of the window within %.0f s: %d text pixels, %d wanted; "
                  "see %s" % (text, panel, rect, timeout, seen[0], TEXT_LEAST_PIXELS, self.artifact(name)))

    def wait_geometry(self, run, expected, timeout=5.0, msg=None):
        """Waits until the window is at (x, y) with (width, height) = expected; returns it."""
        expected = tuple(expected)
        try:
            return wait_until(lambda: run.geometry() == expected and expected, timeout=timeout)
        except AssertionError:
            pass
        self.fail("%s: window at %s, expected %s" % (msg or "geometry", run.geometry(), expected))


def boot_ms():
    """The uptime in milliseconds, from the clock the program reads it from."""
    return int(time.clock_gettime(time.CLOCK_BOOTTIME) * 1000)


def enable_accessibility(display, cleanups):
    """A session bus with the accessibility bus on it, for programs started on `display` from
    now on, as when a screen reader runs. `cleanups` takes the functions that end them."""
    if not os.path.exists("/usr/libexec/at-spi-bus-launcher"):
        raise unittest.SkipTest("at-spi2-core is not installed")
    env = display.env
    # The services the bus starts (dconf's, which a screen reader's settings reach) keep what
    # they write in the display's folder, not in the user's.
    bus_env = dict(env, XDG_CONFIG_HOME=os.path.join(display.workdir, "bus-config"))
    bus = subprocess.run(["dbus-daemon", "--session", "--fork", "--print-address=1", "--print-pid=1"],
                         env=bus_env, capture_output=True, text=True, check=True).stdout.split()
    cleanups(lambda: subprocess.run(["kill", bus[1]], check=False))
    env["DBUS_SESSION_BUS_ADDRESS"] = bus[0]
    launcher = _spawn(["/usr/libexec/at-spi-bus-launcher", "--launch-immediately"], env=env,
                      stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    cleanups(lambda: _stop(launcher))
    # Qt joins the accessibility bus only when asked to, as a running screen reader asks.
    env["QT_LINUX_ACCESSIBILITY_ALWAYS_ON"] = "1"


def _atspi(display, *args):
    result = subprocess.run(["/usr/bin/python3", os.path.join(HERE, "atspi_names.py"), "virelta"] + list(args),
                            env=display.env, capture_output=True, text=True, timeout=20)
    if result.returncode != 0:
        raise AssertionError("atspi_names.py %s: %s" % (" ".join(args), result.stderr.strip()))
    return result.stdout


class Accessible:
    """One accessible object as a screen reader sees it."""

    def __init__(self, line):
        role, name, extents, states, actions, description = (line.split("\t") + [""] * 5)[:6]
        self.role, self.name, self.description = role, name, description
        self.box = tuple(int(v) for v in extents.split()) if extents else None
        self.states = set(states.split(",")) - {""}
        self.actions = [a for a in actions.split(",") if a]

    def __iter__(self):
        # (role, name, box), as the first tests read it
        return iter((self.role, self.name, self.box))


def accessible_objects(display):
    """Every accessible object of the program (role, name, box, states, actions, description)."""
    return [Accessible(line) for line in _atspi(display).splitlines()]


def accessible_lines(display, name):
    """(offset, (x, y, width, height), text) of each line of the text object called `name`."""
    lines = []
    for line in _atspi(display, "--lines", name).splitlines():
        offset, box, text = (line.split("\t") + [""])[:3]
        lines.append((int(offset), tuple(int(v) for v in box.split()), text))
    return lines


def accessible_action(display, name, action):
    _atspi(display, "--do", name, action)


def accessible_descriptions(display):
    """(role, name, description) of every accessible object of the program."""
    return [(o.role, o.name, o.description) for o in accessible_objects(display)]


def main():
    program_path()  # these take --virelta=PATH and --wm=NAME off the command line before
    window_manager_name()  # unittest sees it
    unittest.main(module="__main__", verbosity=2)
