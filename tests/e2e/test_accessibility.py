#!/usr/bin/python3
"""What a screen reader reads of the gadget over AT-SPI: the time, and the lamps by name."""

import os
import re
import subprocess
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import harness  # noqa: E402
from harness import wait_until  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
TIME = re.compile(r"^label\t\d{2,}時間\d{2}分\d{2}秒$", re.M)


class AccessibilityTest(harness.GadgetTestCase):

    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        if not os.path.exists("/usr/libexec/at-spi-bus-launcher"):
            raise unittest.SkipTest("at-spi2-core is not installed")
        env = cls.display.env
        bus = subprocess.run(["dbus-daemon", "--session", "--fork", "--print-address=1", "--print-pid=1"],
                             env=env, capture_output=True, text=True, check=True).stdout.split()
        cls.addClassCleanup(lambda: subprocess.run(["kill", bus[1]]))
        env["DBUS_SESSION_BUS_ADDRESS"] = bus[0]
        launcher = harness._spawn(["/usr/libexec/at-spi-bus-launcher", "--launch-immediately"], env=env,
                                  stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        cls.addClassCleanup(harness._stop, launcher)
        # Qt joins the accessibility bus only when it is asked to, as a running screen reader does.
        env["QT_LINUX_ACCESSIBILITY_ALWAYS_ON"] = "1"

    def names(self):
        return subprocess.run(["/usr/bin/python3", os.path.join(HERE, "atspi_names.py"), "virelta"],
                              env=self.display.env, capture_output=True, text=True, timeout=20).stdout

    def test_the_time_and_the_lamps_have_names(self):
        self.launch()
        tree = wait_until(lambda: (lambda t: t if TIME.search(t) else None)(self.names()), timeout=10,
                          message="no label with the time over AT-SPI")
        self.assertIn("\tオプション", tree)
        self.assertIn("\t常に手前に表示", tree)
        # The name follows the shown time.
        first = TIME.search(tree).group(0)
        wait_until(lambda: TIME.search(self.names()).group(0) != first, timeout=5,
                   message="the time read over AT-SPI does not change")


if __name__ == "__main__":
    harness.main()
