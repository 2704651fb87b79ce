#!/usr/bin/python3
"""Two builds into the same cache at once, as a ./test and a ./run --windows started together
make them: scripts/cached-build.sh, which scripts/build-qt-windows.sh builds Qt through, lets
one build while the other waits, and the waiting one then uses that build instead of deleting
it. The build step here is a small fake that can be held and let go; the lock and the wait are
the real ones.
"""

import os
import subprocess
import tempfile
import time
import unittest

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
HELPER = os.path.join(ROOT, "scripts", "cached-build.sh")
TIMEOUT = 30
WAITING = "== waiting for another build"

# The fake build: notes that it started, fills the prefix, holds until the test lets it go,
# then checks nobody removed its files meanwhile and ends as the test asked.
DRIVER = r"""
set -euo pipefail
. "$HELPER"
fake_build() {
    echo "$CALLER" >> "$CACHE/starts"
    mkdir -p "$PREFIX"
    echo "$CALLER" > "$PREFIX/built-by"
    touch "$CACHE/started-$CALLER"
    while [ ! -e "$CACHE/release-$CALLER" ]; do sleep 0.05; done
    [ -f "$PREFIX/built-by" ] || { echo "the build's files were removed under it" >&2; exit 3; }
    [ "$FAIL" = 0 ] || exit 1
}
cached_build "$PREFIX" fake_build
"""


def wait_for(condition, message):
    deadline = time.monotonic() + TIMEOUT
    while not condition():
        if time.monotonic() > deadline:
            raise AssertionError(message)
        time.sleep(0.05)


class CachedBuildTest(unittest.TestCase):

    def setUp(self):
        self.cache = tempfile.mkdtemp(prefix="virelta-cache-")
        self.addCleanup(subprocess.run, ["rm", "-rf", self.cache])
        self.prefix = os.path.join(self.cache, "qt-6.4.2-key")

    def start(self, name, fail=False):
        env = dict(os.environ, HELPER=HELPER, CACHE=self.cache, PREFIX=self.prefix, CALLER=name,
                   FAIL="1" if fail else "0")
        with open(self.error_log(name), "w") as err:
            caller = subprocess.Popen(["bash", "-c", DRIVER], env=env, stdout=subprocess.PIPE,
                                      stderr=err, text=True)
        self.addCleanup(lambda: caller.poll() is None and caller.kill())
        self.addCleanup(caller.stdout.close)
        caller.name = name
        return caller

    def error_log(self, name):
        return os.path.join(self.cache, "stderr-" + name)

    def errors(self, caller):
        with open(self.error_log(caller.name)) as f:
            return f.read()

    def release(self, name):
        open(os.path.join(self.cache, "release-" + name), "w").close()

    def started(self, name):
        return os.path.exists(os.path.join(self.cache, "started-" + name))

    def finish(self, caller):
        out, _ = caller.communicate(timeout=TIMEOUT)
        return caller.returncode, out, self.errors(caller)

    def starts(self):
        path = os.path.join(self.cache, "starts")
        with open(path) as f:
            return f.read().split()

    def second_waits_for_first(self, first_fails):
        """Starts the first build, then the second, which must wait; lets the first end as
        asked. Returns the second caller."""
        first = self.start("first", fail=first_fails)
        wait_for(lambda: self.started("first"), "the first build did not start")
        second = self.start("second")
        # The second says it waits, and its build does not start while the first holds the lock.
        self.release("second")
        wait_for(lambda: WAITING in self.errors(second) or second.poll() is not None,
                 "the second caller neither waits nor ends")
        self.assertIn(WAITING, self.errors(second))
        self.assertIsNone(second.poll(), "the second caller did not wait for the first")
        self.assertFalse(self.started("second"), "the second build ran beside the first")
        self.release("first")
        code, out, first_err = self.finish(first)
        self.assertEqual(code, 1 if first_fails else 0, first_err)
        if not first_fails:
            self.assertEqual(out.strip(), self.prefix)
        return second

    def test_the_second_caller_waits_and_uses_the_first_build(self):
        second = self.second_waits_for_first(first_fails=False)
        code, out, err = self.finish(second)
        self.assertEqual(code, 0, err)
        self.assertEqual(out.strip(), self.prefix)
        self.assertEqual(self.starts(), ["first"], "built more than once")
        with open(os.path.join(self.prefix, "built-by")) as f:
            self.assertEqual(f.read().strip(), "first")
        self.assertTrue(os.path.isfile(os.path.join(self.prefix, ".complete")))

        # A third caller finds it complete and neither builds nor waits.
        third = self.start("third")
        code, out, err = self.finish(third)
        self.assertEqual((code, out.strip(), err), (0, self.prefix, ""))
        self.assertEqual(self.starts(), ["first"])

    def test_after_a_failed_build_the_waiting_caller_builds_afresh(self):
        second = self.second_waits_for_first(first_fails=True)
        code, out, err = self.finish(second)
        self.assertEqual(code, 0, err)
        self.assertEqual(out.strip(), self.prefix)
        self.assertEqual(self.starts(), ["first", "second"])
        with open(os.path.join(self.prefix, "built-by")) as f:
            self.assertEqual(f.read().strip(), "second")
        self.assertTrue(os.path.isfile(os.path.join(self.prefix, ".complete")))

    def test_a_build_killed_halfway_is_built_again(self):
        first = self.start("first")
        wait_for(lambda: self.started("first"), "the first build did not start")
        first.kill()
        first.wait(timeout=TIMEOUT)
        self.assertTrue(os.path.isfile(os.path.join(self.prefix, "built-by")))
        self.assertFalse(os.path.exists(os.path.join(self.prefix, ".complete")))
        self.release("second")
        code, out, err = self.finish(self.start("second"))
        self.assertEqual(code, 0, err)
        self.assertEqual(self.starts(), ["first", "second"])
        self.assertTrue(os.path.isfile(os.path.join(self.prefix, ".complete")))


if __name__ == "__main__":
    unittest.main(verbosity=2)
