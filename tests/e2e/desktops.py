"""The desktops the gadget is tried on, each started on a private Xvfb: the X11 window managers
directly, the Wayland compositors nested in it (their X11 backend), with the program on their
XWayland. Real input goes to the Xvfb, so on a nested desktop it passes through the compositor
as a user's would; the window system is read on the display the program runs on.

Used by test_desktop.py (--wm=NAME) and scripts/desktops.sh, which runs it on each of them."""

import os
import pwd
import re
import shutil
import signal
import subprocess
import tempfile
import time

import harness
from harness import wait_until

SCREEN = (1280, 800)
START_TIMEOUT = 30
OUTSIDE_MARGIN = 40

# The throwaway user that runs sway, which refuses to run as root.
SWAY_USER = "virelta-sway"

SWAY_CONFIG = """\
output * mode {width}x{height}
xwayland enable
default_border none
# sway's own default closes a window with Super+Shift+Q; the checks close the viewer as other
# desktops do.
bindsym Mod1+F4 kill
exec sh -c 'xhost +si:localuser:root >/dev/null; echo "$DISPLAY" > {display_file}'
"""


# Debian's example bspwmrc starts sxhkd unless one runs anywhere on the machine; here it always
# starts one for this display. The test's cover window floats, as bspwm cannot move a tiled
# window to a place (xdotool windowmove).
BSPWM_RC = """\
#!/bin/sh
sxhkd -c /usr/share/doc/bspwm/examples/sxhkdrc &
{example}
bspc rule -a XTerm:virelta-cover state=floating
"""


class Desktop:
    """How one desktop starts. X11 ones run `command` on the Xvfb, which then names `wm_name` on
    its _NET_SUPPORTING_WM_CHECK window (None: it names itself nowhere, as twm and xmonad, and
    is ready once it holds the root window's redirection); nested ones start a compositor whose
    XWayland window manager names `wm_name`. `session_bus`: the desktop wants a D-Bus session of
    its own."""

    def __init__(self, label, wm_name, command=None, nested=None, session_bus=False, setup=None, home=True,
                 start_timeout=START_TIMEOUT, cache=False, keeps_last_client=False, why=None, env=None,
                 in_matrix=True):
        self.label, self.wm_name, self.command, self.nested = label, wm_name, command, nested
        # Whether scripts/desktops.sh runs it when named by none: a desktop the suite tries one
        # rule on (test_window_managers.py) may not yet be one the table answers for.
        self.in_matrix = in_matrix
        self.session_bus = session_bus
        # Writes the desktop's configuration into the display's folder before it starts; the
        # command's "{workdir}" is that folder.
        self.setup = setup
        # More of the window manager's environment; "{workdir}" as in the command.
        self.env = env or {}
        # A home folder of the display's own, for every X11 window manager: it starts from
        # Debian's defaults, as for a new user, whatever the user running the tests keeps in
        # theirs, and writes what it copies or records there (pekwm, fvwm3 and notion on a first
        # start, fluxbox's ~/.fluxbox, Window Maker's ~/GNUstep, xfce4-panel's and dconf's
        # ~/.config) into the run's folder, never into the user's.
        self.home = home
        self.start_timeout = start_timeout
        # A cache kept between runs, in the build folder: stumpwm compiles itself on its first
        # start, which takes 20 s and more, and loads what it compiled in 2 s after that.
        self.cache = cache
        # The window manager leaves the last window it managed in _NET_CLIENT_LIST when it has
        # none left, so a destroyed window there is one it let go of.
        self.keeps_last_client = keeps_last_client
        # Why a check cannot apply on this desktop, from the window manager's own manual or
        # source, by check (a test name of test_desktop.py): the table gives it beside the
        # reason the check itself saw.
        self.why = why or {}


def _i3_setup(workdir):
    """Debian's /etc/i3/config without its first-run wizard, which would ask for a modifier."""
    with open("/etc/i3/config") as f:
        lines = [line for line in f if not line.startswith("exec i3-config-wizard")]
    with open(os.path.join(workdir, "i3-config"), "w") as f:
        f.writelines(lines)


def _bspwm_setup(workdir):
    """Debian's example bspwmrc, with sxhkd for this display and the cover window floating."""
    with open("/usr/share/doc/bspwm/examples/bspwmrc") as f:
        example = "".join(line for line in f if "sxhkd" not in line and not line.startswith("#!"))
    path = os.path.join(workdir, "bspwmrc")
    with open(path, "w") as f:
        f.write(BSPWM_RC.format(example=example))
    os.chmod(path, 0o755)


def _spectrwm_setup(workdir):
    """Debian's /etc/spectrwm.conf as the user's own, with a quirk that floats the checks' cover
    window: spectrwm keeps a tiled window where it tiled it, and the cover must go over the
    gadget. spectrwm finds the user's file by the password file's home, not $HOME, so it goes
    where $XDG_CONFIG_HOME, read first, points."""
    with open("/etc/spectrwm.conf") as f:
        config = f.read()
    os.makedirs(os.path.join(workdir, "config", "spectrwm"), exist_ok=True)
    with open(os.path.join(workdir, "config", "spectrwm", "spectrwm.conf"), "w") as f:
        f.write(config + "\nquirk[XTerm:virelta-cover] = FLOAT\n")


DESKTOPS = {
    "openbox": Desktop("openbox (X11)", "Openbox", ["openbox", "--sm-disable"]),
    "icewm": Desktop("IceWM (X11)", "IceWM", ["icewm"]),
    "xfwm4": Desktop("xfwm4 with xfce4-panel (X11)", "Xfwm4",
                     ["sh", "-c", "xfce4-panel --disable-wm-check & exec xfwm4 --compositor=off"],
                     session_bus=True),
    "fluxbox": Desktop("fluxbox (X11)", "Fluxbox", ["fluxbox"]),
    "mutter": Desktop("mutter (X11)", "Mutter", ["mutter", "--x11", "--replace", "--sm-disable"], session_bus=True),
    "kwin": Desktop("KWin (X11)", "KWin", ["kwin_x11", "--replace"], session_bus=True),
    "i3": Desktop("i3 (X11)", "i3", ["i3", "-c", "{workdir}/i3-config"], setup=_i3_setup, why={
        "test_on_top": "i3 lists no _NET_WM_STATE_ABOVE; a floating window stays above tiled ones anyway"}),
    "awesome": Desktop("awesome (X11)", "awesome", ["awesome"]),
    # Window Maker names itself on no property of its check window; its defaults go to a
    # folder of the display's.
    "wmaker": Desktop("Window Maker (X11)", "", ["env", "GNUSTEP_USER_ROOT={workdir}/GNUstep", "wmaker",
                                                  "--no-autolaunch"]),
    "bspwm": Desktop("bspwm (X11)", "bspwm", ["bspwm", "-c", "{workdir}/bspwmrc"], setup=_bspwm_setup),
    "marco": Desktop("marco (X11)", "Metacity (Marco)", ["marco", "--replace", "--no-composite"], session_bus=True),
    "jwm": Desktop("JWM (X11)", "JWM", ["jwm"]),
    "twm": Desktop("twm (X11)", None, ["twm"], why={
        "test_on_top": "twm 1.0.10 knows no EWMH (no _NET_ atom anywhere in its src/) and has no state or "
                       "function that keeps a window above others (twm(1))"}),
    "ctwm": Desktop("ctwm (X11)", "ctwm", ["ctwm"]),
    "lwm": Desktop("lwm (X11)", "lwm", ["lwm"], why={
        "test_on_top": "lwm 1.2.4 interns no _NET_WM_STATE_ABOVE (ewmh.c, ewmh_init()), so its _NET_SUPPORTED "
                       "lacks it and ewmh_get_state() never sees the state"}),
    "fvwm3": Desktop("fvwm3 (X11)", "FVWM", ["fvwm3"]),
    "pekwm": Desktop("pekwm (X11)", "pekwm", ["pekwm"]),
    "blackbox": Desktop("Blackbox (X11)", "Blackbox", ["blackbox"]),
    "metacity": Desktop("Metacity (X11)", "Metacity", ["metacity", "--replace", "--sm-disable"], session_bus=True),
    # Muffin reads Cinnamon's settings, whose schemas must be installed (cinnamon-settings-daemon's
    # touchscreen one too), and has mutter's X11 switch.
    "muffin": Desktop("Muffin (X11)", "Mutter (Muffin)", ["muffin", "--x11", "--replace", "--sm-disable"],
                      session_bus=True),
    "matchbox": Desktop("matchbox (X11)", "matchbox", ["matchbox-window-manager"], why={
        "test_on_top": "matchbox lists no _NET_WM_STATE_ABOVE (src/ewmh.c, set_supported()) and keeps only "
                       "dialogs above (src/dialog_client.c); other windows fill the screen one at a time"}),
    "dwm": Desktop("dwm (X11)", "dwm", ["dwm"], why={
        "test_on_top": "dwm 6.4 acts on no window state but _NET_WM_STATE_FULLSCREEN (dwm.c, clientmessage(); "
                       "setup() lists no other); floating windows stack as they are focused (restack())"}),
    # With Debian's xmonad alone (no xmonad.hs), the default configuration: no EWMH.
    "xmonad": Desktop("xmonad (X11)", None, ["xmonad"], why={
        "test_on_top": "xmonad 0.17's default configuration sets no EWMH at all (no _NET_SUPPORTED; the EWMH "
                       "hooks are in xmonad-contrib, XMonad.Hooks.EwmhDesktops); floating windows are kept "
                       "above tiled ones"}),
    # spectrwm empties no _NET_CLIENT_LIST (spectrwm.c, ewmh_update_client_list(): "if (count
    # == 0) continue;"), so its last window stays listed after it is gone.
    "spectrwm": Desktop("spectrwm (X11)", "spectrwm", ["spectrwm"], keeps_last_client=True,
                        setup=_spectrwm_setup, env={"XDG_CONFIG_HOME": "{workdir}/config"}),
    "notion": Desktop("notion (X11)", "notion", ["notion"], why={
        "test_on_top": "notion lists no _NET_WM_STATE_ABOVE; it tiles: frames fill the screen and show one "
                       "of their windows at a time (notion(1), DESCRIPTION)",
        "test_place_over_sessions": "notion puts every new window into a frame of its tiling, which fills "
                                    "the screen (notion(1), DESCRIPTION)",
        "test_drag": "notion tiles every window into a frame; a tiled window moves with its frame, by keys "
                     "(notion(1), DESCRIPTION)",
        "test_pin": "a notion frame shows one of its windows at a time (notion(1), DESCRIPTION)"}),
    "stumpwm": Desktop("StumpWM (X11)", "stumpwm", ["stumpwm"], start_timeout=300, cache=True, why={
        "test_on_top": "StumpWM 22.11 lists no _NET_WM_STATE_ABOVE (primitives.lisp, +netwm-supported+); its "
                       "frames show one window at a time",
        "test_place_over_sessions": "StumpWM fits every window to its frame (tile-window.lisp, "
                                    "maximize-window and geometry-hints: the frame's size, or the maximum "
                                    "size hint centred in it)",
        "test_drag": "StumpWM fits every window to its frame (tile-window.lisp, maximize-window); in its "
                     "default tiling group no window is moved by the pointer",
        "test_pin": "a StumpWM frame shows one window at a time: the new window covers the gadget"}),
    # Its default font, "variable", is not among a bare X server's; "fixed" always is.
    "evilwm": Desktop("evilwm (X11)", "evilwm", ["evilwm", "-fn", "fixed"], in_matrix=False),
    "mutter-wayland": Desktop("mutter on Wayland (nested), XWayland", "Mutter", nested="mutter", session_bus=True),
    "kwin-wayland": Desktop("kwin_wayland (nested), XWayland", "KWin", nested="kwin", session_bus=True),
    "sway": Desktop("sway (x11 backend, pixman), XWayland", "wlroots wm", nested="sway", why={
        "test_on_top": "sway offers XWayland windows no _NET_WM_STATE_ABOVE",
        "test_place_over_sessions": "sway centres every new floating window"}),
    "weston": Desktop("weston (x11 backend), XWayland", "Weston WM", nested="weston", why={
        "test_on_top": "weston's window manager for XWayland offers no _NET_WM_STATE_ABOVE",
        "test_place_over_sessions": "weston's shell places every new window itself (desktop-shell/shell.c, "
                                    "weston 10)"}),
}


def redirect_held(env):
    """Whether a client holds the root window's substructure redirection, as a window manager
    does: the test for one that names itself on no window."""
    out = subprocess.run(["xwininfo", "-root", "-events"], env=env, capture_output=True, text=True,
                         timeout=harness.XDOTOOL_TIMEOUT, check=False).stdout
    wanted = out.split("Someone wants these events:", 1)[-1].split("Do not propagate", 1)[0]
    return "SubstructureRedirect" in wanted.split()


def desktop_name():
    """The desktop to run on: --wm=NAME, else $VIRELTA_WM, else openbox."""
    name = harness._option_from_argv("wm") or os.environ.get("VIRELTA_WM") or "openbox"
    if name not in DESKTOPS:
        raise SystemExit("unknown desktop %r; known: %s" % (name, ", ".join(DESKTOPS)))
    return name


def _spawn_group(args, env, log_path, user=None):
    """A process in a session of its own, so that it and whatever it started end together."""
    log = open(log_path, "ab")
    try:
        if user:
            args = ["runuser", "-u", user, "--", "env"] + ["%s=%s" % kv for kv in sorted(env.items())] + args
        # No terminal to read: stumpwm would wait at its debugger on an error.
        proc = subprocess.Popen(args, env=env, stdin=subprocess.DEVNULL, stdout=log, stderr=subprocess.STDOUT,
                                start_new_session=True)
    finally:
        log.close()
    harness._children.add(proc)
    return proc


def _stop_group(proc):
    if proc.poll() is None:
        try:
            os.killpg(proc.pid, signal.SIGTERM)
            proc.wait(timeout=5)
        except (ProcessLookupError, subprocess.TimeoutExpired):
            pass
    try:
        os.killpg(proc.pid, signal.SIGKILL)
    except ProcessLookupError:
        pass
    try:
        proc.wait(timeout=5)
    except subprocess.TimeoutExpired:
        pass
    harness._children.discard(proc)


def _make_user(name):
    try:
        pwd.getpwnam(name)
    except KeyError:
        subprocess.run(["useradd", "--system", "--no-create-home", "--shell", "/usr/sbin/nologin", name], check=True)
    return pwd.getpwnam(name)


def remove_user(name=SWAY_USER):
    try:
        pwd.getpwnam(name)
    except KeyError:
        return
    # Its processes ended with sway's process group.
    subprocess.run(["userdel", name], check=False)


class DesktopDisplay(harness.Display):
    """harness.Display for any desktop of DESKTOPS. On a nested one, self.env reaches the
    compositor's XWayland and self.outer_env the Xvfb; input and screenshots go to the Xvfb, at
    the XWayland coordinates plus where the compositor's window stands."""

    def __init__(self, workdir, logdir=None, name="display", monitors=None, wm=None):
        super().__init__(workdir, logdir, name, monitors, wm=wm or desktop_name())
        self.desktop = DESKTOPS[self.wm_name]
        self.outer_env = None
        self.offset = (0, 0)
        self.procs = []
        self.user = None

    # Start-up.

    def _screen_args(self):
        if not self.desktop.nested:
            return super()._screen_args()
        # Room beside the compositor's window, for the pointer to leave it and come in again:
        # weston follows the pointer only once it has seen it enter.
        return ["-screen", "0", "%dx%dx24" % (SCREEN[0] + OUTSIDE_MARGIN, SCREEN[1] + OUTSIDE_MARGIN)]

    def _enter(self):
        self._outer(["xdotool", "mousemove", "--sync", str(SCREEN[0] + OUTSIDE_MARGIN // 2),
                     str(SCREEN[1] + OUTSIDE_MARGIN // 2)])
        self._outer(["xdotool", "mousemove", "--sync", str(self.offset[0] + SCREEN[0] // 2),
                     str(self.offset[1] + SCREEN[1] // 2)])

    def start_window_manager(self):
        self.outer_env = dict(self.env)
        open(self.wm_log, "wb").close()  # a new log, as the start reads it
        env = dict(self.env)
        if self.desktop.session_bus:
            bus = subprocess.run(["dbus-daemon", "--session", "--fork", "--print-address=1", "--print-pid=1"],
                                 env=env, capture_output=True, text=True, check=True).stdout.split()
            self._bus_pid = int(bus[1])
            env["DBUS_SESSION_BUS_ADDRESS"] = bus[0]
        if self.desktop.nested:
            getattr(self, "_start_" + self.desktop.nested)(env)
        else:
            # IceWM's own configuration folder, so that a user's preferences do not change the test.
            env["ICEWM_PRIVCFG"] = os.path.join(self.workdir, "icewm")
            if self.desktop.home:
                env["HOME"] = os.path.join(self.workdir, "home")
                os.makedirs(env["HOME"], exist_ok=True)
                for name in ("XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME"):
                    env.pop(name, None)
            if self.desktop.cache:
                env["XDG_CACHE_HOME"] = os.path.join(os.path.dirname(harness.program_path()), "desktop-cache",
                                                     self.wm_name)
                os.makedirs(env["XDG_CACHE_HOME"], exist_ok=True)
            env.update((name, value.replace("{workdir}", self.workdir)) for name, value in self.desktop.env.items())
            if self.desktop.setup:
                self.desktop.setup(self.workdir)
            command = [arg.replace("{workdir}", self.workdir) for arg in self.desktop.command]
            self.procs.append(_spawn_group(command, env, self.wm_log))
        wait_until(self._desktop_ready, timeout=self.desktop.start_timeout, interval=0.2,
                   message="%s did not become ready: see %s" % (self.wm_name, self.wm_log))
        if self.desktop.nested:
            self.offset = self._compositor_window_place()
            self._enter()
        # As on openbox (harness.Display.start): a window mapped at once can slip past the
        # window manager's first round of managing.
        time.sleep(0.5)

    def _desktop_ready(self):
        for proc in self.procs:
            if proc.poll() is not None:
                raise harness.XError("%s ended with status %s: %s" % (self.wm_name, proc.returncode,
                                                                      harness._read(self.wm_log)[-3000:]))
        if self.desktop.nested:
            return self.desktop.wm_name in harness.window_manager_on(self.env)
        # Only one client can select the root window's substructure redirection: the window
        # manager, once it manages the screen. One that names itself does so last.
        if not redirect_held(self.env):
            return False
        return self.desktop.wm_name is None or self.desktop.wm_name in harness.window_manager_on(self.env)

    def _runtime_dir(self, owner=None):
        path = tempfile.mkdtemp(prefix="runtime-", dir=self.workdir)
        os.chmod(path, 0o700)
        if owner:
            os.chown(path, owner.pw_uid, owner.pw_gid)
        return path

    def _inner(self, display):
        """The program and the queries go to this display from now on: "DISPLAY [XAUTHORITY]"."""
        env = dict(self.outer_env)
        env["DISPLAY"], _, xauthority = display.partition(" ")
        if xauthority:
            env["XAUTHORITY"] = xauthority
        self.env = env
        # weston starts its XWayland only when the first client comes.
        self.run(["xprop", "-root", "-len", "0", "_NET_SUPPORTED"], check=False)

    def _display_from_file(self, path):
        def read():
            if os.path.exists(path):
                value = harness._read(path)
                return value if value.startswith(":") else None
            for proc in self.procs:
                if proc.poll() is not None:
                    raise harness.XError("%s ended with status %s: %s" % (self.wm_name, proc.returncode,
                                                                          harness._read(self.wm_log)[-3000:]))
            return None
        return wait_until(read, timeout=START_TIMEOUT, interval=0.2,
                          message="%s did not say its XWayland display: see %s" % (self.wm_name, self.wm_log))

    def _reporter(self, display_file):
        # The compositor's XWayland may let in only those with its cookie.
        return ["sh", "-c", 'echo "$DISPLAY $XAUTHORITY" > %s; exec sleep 100000' % display_file]

    def _start_mutter(self, env):
        env = dict(env, XDG_RUNTIME_DIR=self._runtime_dir(),
                   MUTTER_DEBUG_DUMMY_MODE_SPECS="%dx%d" % SCREEN)
        display_file = os.path.join(self.workdir, "xwayland-display")
        self.procs.append(_spawn_group(["mutter", "--nested", "--wayland", "--wayland-display=virelta-mutter",
                                        "--sm-disable", "--"] + self._reporter(display_file), env, self.wm_log))
        self._inner(self._display_from_file(display_file))

    def _start_kwin(self, env):
        # Debian's kwin_wayland carries a file capability, which this sandbox refuses to run;
        # a copy carries none.
        binary = os.path.join(self.workdir, "kwin_wayland")
        shutil.copy("/usr/bin/kwin_wayland", binary)
        env = dict(env, XDG_RUNTIME_DIR=self._runtime_dir())
        display_file = os.path.join(self.workdir, "xwayland-display")
        self.procs.append(_spawn_group([binary, "--x11-display", self.outer_env["DISPLAY"], "--xwayland",
                                        "--socket", "virelta-kwin", "--width", str(SCREEN[0]), "--height",
                                        str(SCREEN[1]), "--no-lockscreen"]
                                       + [" ".join("'%s'" % a for a in self._reporter(display_file))],
                                       env, self.wm_log))
        self._inner(self._display_from_file(display_file))

    def _start_sway(self, env):
        self.user = _make_user(SWAY_USER)
        runtime = self._runtime_dir(self.user)
        share = tempfile.mkdtemp(prefix="sway-", dir=self.workdir)
        os.chmod(self.workdir, 0o755)
        os.chmod(share, 0o777)
        display_file = os.path.join(share, "xwayland-display")
        config = os.path.join(share, "config")
        with open(config, "w") as f:
            f.write(SWAY_CONFIG.format(width=SCREEN[0], height=SCREEN[1], display_file=display_file))
        os.chmod(config, 0o644)
        # Only what sway needs: the rest of this environment is none of the other user's business.
        env = {"PATH": env.get("PATH", "/usr/bin:/bin"), "DISPLAY": env["DISPLAY"], "HOME": share,
               "XDG_RUNTIME_DIR": runtime, "WLR_BACKENDS": "x11", "WLR_RENDERER": "pixman",
               "WLR_X11_OUTPUTS": "1", "WLR_NO_HARDWARE_CURSORS": "1"}
        open(self.wm_log, "ab").close()
        os.chmod(self.wm_log, 0o666)
        self.procs.append(_spawn_group(["sway", "--config", config], env, self.wm_log, user=SWAY_USER))
        self._inner(self._display_from_file(display_file))

    def _start_weston(self, env):
        env = dict(env, XDG_RUNTIME_DIR=self._runtime_dir())
        self.procs.append(_spawn_group(["weston", "--backend=x11-backend.so", "--width=%d" % SCREEN[0],
                                        "--height=%d" % SCREEN[1], "--xwayland", "--socket=virelta-weston",
                                        "--idle-time=0"], env, self.wm_log))

        def said():
            match = re.search(r"xserver listening on display (:\d+)", harness._read(self.wm_log))
            for proc in self.procs:
                if proc.poll() is not None:
                    raise harness.XError("weston ended: " + harness._read(self.wm_log)[-3000:])
            return match and match.group(1)
        display = wait_until(said, timeout=START_TIMEOUT, interval=0.2,
                             message="weston did not start XWayland: see " + self.wm_log)
        self._inner(display)

    def _compositor_window_place(self):
        """Where the compositor's window stands on the Xvfb: the largest window shown there."""
        out = subprocess.run(["xwininfo", "-root", "-children"], env=self.outer_env, capture_output=True,
                             text=True, check=True).stdout
        best = None
        for wid in re.findall(r"^\s+(0x[0-9a-f]+)", out, re.M):
            try:
                info = subprocess.run(["xwininfo", "-id", wid], env=self.outer_env, capture_output=True,
                                      text=True, check=True).stdout
            except subprocess.CalledProcessError:
                continue
            if "IsViewable" not in info:
                continue
            x = int(re.search(r"Absolute upper-left X:\s+(-?\d+)", info).group(1))
            y = int(re.search(r"Absolute upper-left Y:\s+(-?\d+)", info).group(1))
            w = int(re.search(r"Width:\s+(\d+)", info).group(1))
            h = int(re.search(r"Height:\s+(\d+)", info).group(1))
            if not best or w * h > best[2] * best[3]:
                best = (x, y, w, h)
        if not best:
            raise harness.XError("%s shows no window on the Xvfb" % self.wm_name)
        return best[:2]

    def stop(self):
        for proc in reversed(self.procs):
            _stop_group(proc)
        self.procs = []
        if getattr(self, "_bus_pid", None):
            try:
                os.kill(self._bus_pid, signal.SIGTERM)
            except ProcessLookupError:
                pass
        if self.user:
            remove_user(self.user.pw_name)
        if self.xvfb:
            harness._stop(self.xvfb)

    # What the window system supports.

    def managed_windows(self):
        managed = super().managed_windows()
        if managed is None or not self.desktop.keeps_last_client:
            return managed
        return [wid for wid in managed
                if self.run(["xwininfo", "-id", str(wid)], check=False).returncode == 0]

    def supports(self, atom):
        value = self.run(["xprop", "-root", "_NET_SUPPORTED"], check=False).stdout
        return re.search(r"\b%s\b" % re.escape(atom), value) is not None

    # Input and pictures go through the Xvfb.

    def _outer(self, args):
        result = subprocess.run(args, env=self.outer_env, capture_output=True, text=True,
                                timeout=harness.XDOTOOL_TIMEOUT)
        if result.returncode != 0:
            raise harness.XError("%s failed (%d): %s" % (" ".join(args), result.returncode, result.stderr.strip()))
        return result

    def pointer(self):
        if not self.desktop.nested:
            return super().pointer()
        out = self._outer(["xdotool", "getmouselocation", "--shell"]).stdout
        values = dict(line.split("=", 1) for line in out.split())
        return int(values["X"]) - self.offset[0], int(values["Y"]) - self.offset[1]

    def move_pointer(self, x, y):
        if not self.desktop.nested:
            return super().move_pointer(x, y)
        if self.pointer() == (x, y):
            return
        self._outer(["xdotool", "mousemove", "--sync", str(x + self.offset[0]), str(y + self.offset[1])])

    def press(self, button=1):
        if not self.desktop.nested:
            return super().press(button)
        self._outer(["xdotool", "mousedown", str(button)])
        self._held.add(button)

    def release(self, button=1):
        if not self.desktop.nested:
            return super().release(button)
        self._outer(["xdotool", "mouseup", str(button)])
        self._held.discard(button)

    def click(self, x, y, button=1):
        if not self.desktop.nested:
            return super().click(x, y, button)
        self.move_pointer(x, y)
        self._outer(["xdotool", "click", str(button)])

    def double_click(self, x, y, button=1):
        if not self.desktop.nested:
            return super().double_click(x, y, button)
        self.move_pointer(x, y)
        self._outer(["xdotool", "click", "--repeat", "2", "--delay", "80", str(button)])

    def keys(self, *names):
        if not self.desktop.nested:
            return super().keys(*names)
        self._outer(["xdotool", "key", "--delay", "60"] + list(names))

    def type_text(self, text):
        if not self.desktop.nested:
            return super().type_text(text)
        self._outer(["xdotool", "type", "--delay", "40", text])

    def screenshot(self, path, wid=None, region=None):
        if not self.desktop.nested:
            return super().screenshot(path, wid, region)
        if wid is not None:
            x, y, w, h = self.geometry(wid)
        else:
            x, y, w, h = region
        self._outer(["import", "-window", "root", "-crop", "%dx%d+%d+%d" % (w, h, x + self.offset[0],
                                                                          y + self.offset[1]), "+repage", path])
        return harness.Image.read(path)
