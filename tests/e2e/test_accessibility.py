#!/usr/bin/python3
"""What a screen reader reads of the gadget over AT-SPI: the time, and the lamps by name."""

import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import harness  # noqa: E402
from harness import wait_until  # noqa: E402

TIME = re.compile(r"^label\t\d{2,}時間\d{2}分\d{2}秒$", re.M)


class AccessibilityTest(harness.GadgetTestCase):

    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        harness.enable_accessibility(cls.display, cls.addClassCleanup)

    def names(self):
        return "\n".join("%s\t%s" % (role, name) for role, name, _ in harness.accessible_objects(self.display))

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
