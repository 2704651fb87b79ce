#!/usr/bin/python3
"""ensure_packages' apt-get update (scripts/deps.sh) waits while another apt-get holds the
package lists, as a ./test and a ./run started together make it, and fails at once for any
other fault, whatever language apt speaks. apt is pointed at lists and a cache of the test's
own (APT_CONFIG), so the machine's are neither read nor locked; the lock is taken the way apt
takes it.
"""

import fcntl
import os
import shutil
import subprocess
import tempfile
import time
import unittest

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
DEPS = os.path.join(ROOT, "scripts", "deps.sh")
TIMEOUT = 60
WAITING = "Waiting for another apt-get to finish"
# The user's language, as ./test may be started in any: apt has translations of its messages
# into these.
LANGUAGES = ("", "de", "zh_CN")


class AptWaitTest(unittest.TestCase):

    def setUp(self):
        if os.geteuid() != 0 or not shutil.which("apt-get"):
            self.skipTest("needs apt-get as root")
        self.dir = tempfile.mkdtemp(prefix="virelta-apt-")
        self.addCleanup(shutil.rmtree, self.dir, ignore_errors=True)
        for sub in ("lists/partial", "cache/archives/partial", "sources"):
            os.makedirs(os.path.join(self.dir, sub))
        self.sources = os.path.join(self.dir, "sources", "test.list")
        open(self.sources, "w").close()
        self.config = os.path.join(self.dir, "apt.conf")
        with open(self.config, "w") as f:
            f.write('Dir::State::Lists "%s/lists";\nDir::Cache "%s/cache";\n'
                    'Dir::Etc::SourceList "%s";\nDir::Etc::SourceParts "%s/sources";\n'
                    % (self.dir, self.dir, self.sources, self.dir))
        self.err = os.path.join(self.dir, "stderr")

    def update(self, language=""):
        env = dict(os.environ, APT_CONFIG=self.config)
        env.pop("LC_ALL", None)
        env.pop("LC_MESSAGES", None)
        if language:
            # gettext heeds LANGUAGE in any locale but C itself.
            env.update(LANGUAGE=language, LANG="C.UTF-8")
        with open(self.err, "w") as err:
            return subprocess.Popen(["bash", "-c", '. "$1"; apt_update_waiting', "bash", DEPS],
                                    env=env, stdout=subprocess.DEVNULL, stderr=err)

    def errors(self):
        with open(self.err) as f:
            return f.read()

    def test_waits_for_the_lists_lock_and_then_updates(self):
        for language in LANGUAGES:
            with self.subTest(language=language or "unset"):
                lock = os.open(os.path.join(self.dir, "lists", "lock"), os.O_RDWR | os.O_CREAT)
                fcntl.lockf(lock, fcntl.LOCK_EX)
                update = self.update(language)
                deadline = time.monotonic() + TIMEOUT
                while WAITING not in self.errors() and update.poll() is None:
                    self.assertLess(time.monotonic(), deadline, "apt-get update neither waits nor ends")
                    time.sleep(0.1)
                self.assertIsNone(update.poll(), "apt-get update ended while the lists were locked: "
                                  + self.errors())
                os.close(lock)
                self.assertEqual(update.wait(timeout=TIMEOUT), 0, self.errors())

    def test_another_fault_fails_at_once(self):
        with open(self.sources, "w") as f:
            f.write("this is not a sources line\n")
        update = self.update()
        self.assertNotEqual(update.wait(timeout=TIMEOUT), 0)
        self.assertNotIn(WAITING, self.errors())
        self.assertIn("E:", self.errors())

    # ensure_packages itself, as ./run and ./test call it: a package it finds missing makes it
    # update the lists first, which must wait for them too.

    def ensure(self, package):
        """ensure_packages for one package, with apt's dpkg state (and its lock) of the test's own."""
        status = os.path.join(self.dir, "dpkg", "status")
        os.makedirs(os.path.dirname(status), exist_ok=True)
        open(status, "w").close()
        config = os.path.join(self.dir, "apt-ensure.conf")
        with open(self.config) as base, open(config, "w") as f:
            f.write(base.read() + 'Dir::State::status "%s";\n' % status)
        with open(self.err, "w") as err:
            return subprocess.Popen(["bash", "-c", '. "$1"; ensure_packages "$2"', "bash", DEPS, package],
                                    env=dict(os.environ, APT_CONFIG=config),
                                    stdout=subprocess.DEVNULL, stderr=err)

    def test_ensure_packages_waits_for_the_lists_lock(self):
        package = "virelta-test-package-never-installed"
        lock = os.open(os.path.join(self.dir, "lists", "lock"), os.O_RDWR | os.O_CREAT)
        fcntl.lockf(lock, fcntl.LOCK_EX)
        ensure = self.ensure(package)
        deadline = time.monotonic() + TIMEOUT
        while WAITING not in self.errors() and ensure.poll() is None:
            self.assertLess(time.monotonic(), deadline, "ensure_packages neither waits nor ends")
            time.sleep(0.1)
        self.assertIsNone(ensure.poll(), "ensure_packages ended while the lists were locked: " + self.errors())
        os.close(lock)
        # The lists updated, the install goes on and fails for the package no source has.
        self.assertNotEqual(ensure.wait(timeout=TIMEOUT), 0)
        self.assertIn(package, self.errors())


if __name__ == "__main__":
    unittest.main(verbosity=2)
