#!/usr/bin/python3
"""The uptime text when the X server refuses the requests of the canvas its digits are shown
on (tests/fixtures/canvas_refusal.cpp, preloaded, makes it refuse): the canvas goes, or never
shows, and the label paints as the toolkit does, for good for that look; the time keeps
changing, every frame one the toolkit's own repaint draws (VIRELTA_NO_SERVER_PICTURES beside
it), from the first frame after the fallback on."""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import harness  # noqa: E402
from harness import wait_until  # noqa: E402
import test_uptime_pixels  # noqa: E402

# Long enough for the seconds to run through several digits.
WATCH_SECONDS = 6
# Before the copies are refused, a few ticks from the server's pictures.
BEFORE_SECONDS = 3


class UptimeFallbackTest(harness.GadgetTestCase):
    # The pixel-equality test's pair of gadgets and its frame comparison.
    start_pair = test_uptime_pixels.UptimePixelsTest.start_pair
    assert_same_frames = test_uptime_pixels.UptimePixelsTest.assert_same_frames
    drawn_by_server = test_uptime_pixels.UptimePixelsTest.drawn_by_server

    def refusal_env(self, mode, **more):
        fixture = os.environ.get("VIRELTA_FIXTURE_CANVAS_REFUSAL") or os.path.join(
            os.environ.get("VIRELTA_BUILD_DIR") or os.path.join(harness.REPO, "build"), "tests",
            "libcanvas-refusal.so")
        if not os.path.exists(fixture):
            self.skipTest("the refusal fixture %s is not built" % fixture)
        self.refusal_log = os.path.join(self.test_dir, "refused.log")
        return dict({"LD_PRELOAD": fixture, "VIRELTA_REFUSE_CANVAS": mode, "VIRELTA_REFUSE_LOG": self.refusal_log},
                    **more)

    def refused(self):
        if not os.path.exists(self.refusal_log):
            return []
        with open(self.refusal_log) as log:
            return log.read().split()

    def test_a_refused_picture_leaves_the_toolkits_repaint(self):
        # The pixmap refused, or the pixmap made and its pixels refused: a canvas shown over
        # either would show no good picture.
        for mode in ("picture", "upload"):
            for settings in ({}, {"TEVO_BigSmall": 1}):
                with self.subTest(mode, compact=bool(settings)):
                    server, toolkit = self.start_pair(settings, self.refusal_env(mode))
                    wait_until(lambda: self.refused(), timeout=10, message="the program never handed a picture over")
                    wait_until(lambda: not self.drawn_by_server(server), timeout=3,
                               message="the canvas stayed after the server refused its %s" % mode)
                    self.assert_same_frames(server, toolkit, "the %s refused" % mode, seconds=WATCH_SECONDS,
                                            canvas=False)
                    # Asked once for the look, not again at every repaint or tick.
                    self.assertEqual(self.refused(), [mode])
                    server.kill()
                    toolkit.kill()
                    os.remove(self.refusal_log)

    def frames(self, server, toolkit):
        """Both windows' pixels, from one screenshot."""
        path = self.artifact("fallback-first-frame.png")
        rects = server.geometry(), toolkit.geometry()
        left, top = min(r[0] for r in rects), min(r[1] for r in rects)
        right, bottom = max(r[0] + r[2] for r in rects), max(r[1] + r[3] for r in rects)
        image = self.display.screenshot(path, region=(left, top, right - left, bottom - top))
        return [test_uptime_pixels.crop(image, (r[0] - left, r[1] - top) + tuple(r[2:])) for r in rects]

    def test_copies_refused_while_shown_leave_the_toolkits_repaint(self):
        now = os.path.join(self.test_dir, "refuse-now")
        # At the first refused copy both programs' clocks stand still, until the file goes: the
        # first frame the fallback draws stays on the screen to be looked at.
        held = os.path.join(self.test_dir, "held-clock")
        server, toolkit = self.start_pair(extra_env=self.refusal_env("copies", VIRELTA_REFUSE_FROM=now,
                                                                     VIRELTA_HOLD_CLOCK=held))
        # A few ticks from the server's pictures, while the label's own glyphs stay behind.
        self.assert_same_frames(server, toolkit, "before the refusal", seconds=BEFORE_SECONDS)
        open(now, "w").close()
        wait_until(lambda: self.refused(), timeout=10, message="no copy was refused")
        self.assertTrue(os.path.exists(held), "the clock was not held at the refused copy")
        wait_until(lambda: not self.drawn_by_server(server), timeout=3,
                   message="the canvas stayed over the label after the server refused its copies")
        # The toolkit's window comes to the held time at its next refresh; the first frame of
        # the fallback must show that time, not the digits of when the canvas was made.
        try:
            wait_until(lambda: len(set(self.frames(server, toolkit))) == 1, timeout=5)
        except AssertionError:
            self.fail("the first frame after the fallback is not the time the toolkit shows "
                      "(fallback-first-frame.png)")
        os.remove(held)
        self.assert_same_frames(server, toolkit, "the copies refused", seconds=WATCH_SECONDS, canvas=False)
        self.assertFalse(self.drawn_by_server(server), "a canvas came back for the look the server refused")


if __name__ == "__main__":
    harness.main()
