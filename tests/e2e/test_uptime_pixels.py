#!/usr/bin/python3
"""The uptime text as the X server shows it from the pictures the program handed it, against
the same text repainted by the toolkit (VIRELTA_NO_SERVER_PICTURES), both windows side by side
in the same screenshots: every frame the first shows must be one the second shows, at 100 % and
200 %, in both looks, in other colours, across a switch of look, a colour chosen in the menu,
the window being covered and uncovered, and the hour counts where the text grows."""

import os
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import harness  # noqa: E402
from harness import PIN_LAMP, PLATE, wait_until  # noqa: E402
import test_menu  # noqa: E402

TWIPS_PER_PIXEL = 15
SERVER_AT = (40, 40)
TOOLKIT_AT = (40, 200)
# Long enough for the seconds to run through several digits and a tens digit to change.
WATCH_SECONDS = 12
HOUR_MS = 3600 * 1000
# Inside the compact window, which is the text box alone.
COMPACT_TEXT = (50, 8)
# The refresh, and a little more.
REFRESH_SECONDS = 1.0


def crop(image, rect):
    x, y, w, h = rect
    row = 3 * image.width
    return b"".join(image.data[(y + j) * row + 3 * x:(y + j) * row + 3 * (x + w)] for j in range(h))


class UptimePixelsTest(harness.GadgetTestCase):
    # The menu's own way to a colour, from its test.
    open_menu = test_menu.MenuTest.open_menu
    navigate = test_menu.MenuTest.navigate
    choose = test_menu.MenuTest.choose
    pick_colour = test_menu.MenuTest.pick_colour

    def start_pair(self, settings=(), extra_env=None, uptime_ms=None):
        """The same settings twice, one drawing from the server's pictures, one by the toolkit."""
        env = dict(extra_env or {})
        if uptime_ms is not None:
            env.update(self.uptime_env(uptime_ms))
        runs = []
        for at, own in ((SERVER_AT, {}), (TOOLKIT_AT, {"VIRELTA_NO_SERVER_PICTURES": "1"})):
            self.fresh_settings()
            self.seed_settings(TEVO_Left=at[0] * TWIPS_PER_PIXEL, TEVO_Top=at[1] * TWIPS_PER_PIXEL, **dict(settings))
            run = self.launch(extra_env=dict(env, **own))
            run.wait_mapped()
            runs.append(run)
        for run in runs:
            self.screenshot(run, "pixels-start.png")
        return runs

    def put_apart(self, name, run, at):
        """A switched look may stand elsewhere (both alike, over each other): each is put back
        at its own place, so that neither covers the other or takes the other's clicks."""
        self.settled_geometry(run.wid)
        self.display.run(["xdotool", "windowmove", str(run.wid), str(at[0]), str(at[1])])
        wait_until(lambda: run.geometry()[:2] == at, timeout=3,
                   message="the %s's window stays at %s" % (name, run.geometry()))

    def drawn_by_server(self, run):
        return "\n     0x" in self.display.run(["xwininfo", "-children", "-id", str(run.wid)]).stdout

    def assert_same_frames(self, server, toolkit, what, seconds=WATCH_SECONDS, canvas=True):
        """Every frame of the server's window is one of the toolkit's, over the time watched;
        with canvas=False, the first draws without a canvas too (it has fallen back)."""
        if canvas:
            self.assertTrue(self.drawn_by_server(server), "%s: the uptime text is not drawn by the server" % what)
        else:
            self.assertFalse(self.drawn_by_server(server), "%s: the canvas is still over the label" % what)
        self.assertFalse(self.drawn_by_server(toolkit), "%s: the toolkit's window has a canvas" % what)
        # A frame counts once it is seen twice in a row: a screenshot taken while the server is
        # between two of a tick's copies shows for a moment what neither program draws. The two
        # read the clock up to one refresh apart, so the server's frames count from a refresh in,
        # and the toolkit's are watched a refresh longer.
        seen_server, seen_toolkit = {}, set()
        last = None
        path = self.artifact("pixels.png")
        server_rect, toolkit_rect = server.geometry(), toolkit.geometry()
        left = min(server_rect[0], toolkit_rect[0])
        top = min(server_rect[1], toolkit_rect[1])
        right = max(r[0] + r[2] for r in (server_rect, toolkit_rect))
        bottom = max(r[1] + r[3] for r in (server_rect, toolkit_rect))
        shots = 0
        start = time.monotonic()
        while time.monotonic() < start + seconds + REFRESH_SECONDS:
            shots += 1
            image = self.display.screenshot(path, region=(left, top, right - left, bottom - top))
            frame = crop(image, (server_rect[0] - left, server_rect[1] - top) + tuple(server_rect[2:]))
            if frame == last and start + REFRESH_SECONDS <= time.monotonic() <= start + seconds:
                seen_server.setdefault(frame, server_rect)
            last = frame
            seen_toolkit.add(crop(image, (toolkit_rect[0] - left, toolkit_rect[1] - top) + tuple(toolkit_rect[2:])))
        self.assertGreaterEqual(len(seen_server), (seconds - REFRESH_SECONDS) // 2, "%s: the text hardly changed" % what)
        missing = [frame for frame in seen_server if frame not in seen_toolkit]
        if missing:
            # The first unmatched frame and the toolkit's nearest, for a look at what differs.
            _, _, w, h = seen_server[missing[0]]
            nearest = min((f for f in seen_toolkit if len(f) == len(missing[0])), default=b"",
                          key=lambda f: sum(a != b for a, b in zip(f, missing[0])))
            for name, frame in (("pixels-unmatched.ppm", missing[0]), ("pixels-nearest.ppm", nearest)):
                with open(self.artifact(name), "wb") as f:
                    f.write(b"P6 %d %d 255\n" % (w, h) + frame)
            differing = [i // 3 for i in range(0, len(nearest), 3) if nearest[i:i + 3] != missing[0][i:i + 3]]
            where = sorted({(i % w, i // w) for i in differing})[:8]
        self.assertEqual(len(missing), 0, "%s: %d of %d frames shown from the server's pictures are none the toolkit "
                         "draws in %d screenshots (pixels-unmatched.ppm; the nearest, pixels-nearest.ppm, differs in %d pixels, "
                         "at %s)" % (what, len(missing), len(seen_server), shots, len(differing) if missing else 0,
                            where if missing else ""))
        return seen_server

    def test_same_pixels_in_each_look_scale_and_colour(self):
        for what, settings, env in (
                ("framed at 100 %", {}, {}),
                ("compact at 100 %", {"TEVO_BigSmall": 1}, {}),
                ("framed at 200 %", {}, {"QT_SCALE_FACTOR": "2"}),
                ("compact at 200 %", {"TEVO_BigSmall": 1}, {"QT_SCALE_FACTOR": "2"}),
                ("framed, other colours", {"TEVO_ForeColor": 0x80FF40, "TEVO_BackColor": 0x402000}, {}),
                ("compact, other colours", {"TEVO_BigSmall": 1, "TEVO_ForeColor": 0xFFFFFF,
                                            "TEVO_BackColor": 0x0000C0}, {})):
            with self.subTest(what):
                server, toolkit = self.start_pair(settings, env)
                self.assert_same_frames(server, toolkit, what)
                server.kill()
                toolkit.kill()

    def test_same_pixels_after_a_switch_a_colour_and_being_covered(self):
        server, toolkit = self.start_pair()
        self.assert_same_frames(server, toolkit, "at the start", seconds=3)
        for run in (server, toolkit):
            run.double_click(PLATE)
        wait_until(lambda: server.geometry()[2] < 186 and toolkit.geometry()[2] < 186, timeout=3,
                   message="the windows did not switch to the compact look")
        for name, run, at in (("server", server, SERVER_AT), ("toolkit", toolkit, TOOLKIT_AT)):
            self.put_apart(name, run, at)
        self.assert_same_frames(server, toolkit, "switched to the compact look", seconds=4)
        for run in (server, toolkit):
            run.double_click(COMPACT_TEXT)
        for name, run, at in (("server", server, SERVER_AT), ("toolkit", toolkit, TOOLKIT_AT)):
            wait_until(lambda: run.geometry()[2] == 186, timeout=3,
                       message="the %s's window did not switch back: %s" % (name, run.geometry()))
            self.put_apart(name, run, at)
        self.assert_same_frames(server, toolkit, "switched back", seconds=4)
        for run in (server, toolkit):
            dialog = self.pick_colour(run, test_menu.TO_TEXT_COLOUR, "#ff40c0")
            self.display.keys("Return")
            run.wait_gone(dialog)
        self.assert_same_frames(server, toolkit, "after a text colour from the menu", seconds=4)

        # A window over the server's one and gone again: what it covered is shown again at once.
        # The pin lamp first lets other windows cover it (on both, so that the lamps agree).
        for run in (server, toolkit):
            run.click(PIN_LAMP)
            wait_until(lambda: "_NET_WM_STATE_ABOVE" not in run.net_wm_state(), timeout=3,
                       message="the gadget stayed on top")
        server_rect = server.geometry()
        cover = harness._spawn(["xlogo", "-bg", "white", "-geometry", "%dx%d+%d+%d" % (
            server_rect[2] + 20, server_rect[3] + 20, server_rect[0] - 10, server_rect[1] - 10)], env=self.display.env)
        try:
            path = self.artifact("pixels-covered.png")
            wait_until(lambda: self.display.screenshot(path, region=server_rect).pixel(
                server_rect[2] // 2, server_rect[3] // 2) == (255, 255, 255), timeout=5,
                message="the covering window did not show over the gadget")
        finally:
            cover.kill()
            cover.wait()
        self.assert_same_frames(server, toolkit, "uncovered", seconds=4)

    def test_same_pixels_as_the_text_grows_at_100_and_1000_hours(self):
        for what, uptime_ms in (("99 to 100 hours", 100 * HOUR_MS - 4000),
                                ("999 to 1000 hours", 1000 * HOUR_MS - 4000)):
            for settings in ({}, {"TEVO_BigSmall": 1}):
                with self.subTest(what, compact=bool(settings)):
                    server, toolkit = self.start_pair(settings, uptime_ms=uptime_ms)
                    self.assert_same_frames(server, toolkit, what, seconds=WATCH_SECONDS)
                    server.kill()
                    toolkit.kill()


if __name__ == "__main__":
    harness.main()
