#!/usr/bin/python3
"""A short real run under valgrind's memcheck: no memory of ours definitely lost."""

import os
import re
import shutil
import signal
import sys
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import harness  # noqa: E402

OUR_SOURCES = re.compile(r"\((?:FormZorvik|FormZorvikSet|FormZorvikVersion|FrmEditer|HelpFile|MouseHold|Cp932|"
                         r"ColorChoice|Settings|SettingsBackend|UptimeClock|PictureBox|ControlEvents|Pictures|"
                         r"WindowDragger|WindowManagerMove|WindowPlace|Stacking_unix|MessageBox|ColorDialog|"
                         r"Desktop|ShutdownSignals_posix|UnexpectedExit|JapaneseUi|main)\.cpp:\d+\)")


def definite_losses(log):
    """The stack of every 'definitely lost' record in a memcheck log."""
    records = re.split(r"==\d+== \n", log)
    return [r for r in records if "are definitely lost in loss record" in r]


def allocated_by_us(record):
    """Whether the block was allocated by our code: the first frame past the allocator is ours.
    A block a library allocates for itself on our behalf (fontconfig's pattern caches behind a
    font lookup) is the library's."""
    frames = [line for line in record.splitlines() if re.search(r"(?:at|by) 0x[0-9A-F]+:", line)]
    callers = [f for f in frames if "vgpreload" not in f]
    return bool(callers) and bool(OUR_SOURCES.search(callers[0]))


class MemcheckTest(harness.GadgetTestCase):

    def test_a_short_run_loses_none_of_our_memory(self):
        if not shutil.which("valgrind"):
            raise unittest.SkipTest("valgrind is not installed")
        log_path = os.path.join(self.test_dir, "memcheck.log")
        wrapper = os.path.join(self.test_dir, "under-valgrind")
        with open(wrapper, "w") as f:
            f.write("#!/bin/sh\nexec valgrind --leak-check=full --show-leak-kinds=definite --num-callers=40 "
                    "--log-file=%s %s\n" % (log_path, self.program))
        os.chmod(wrapper, 0o755)
        harness_timeout = harness.START_TIMEOUT
        harness.START_TIMEOUT = 60  # valgrind starts slowly
        try:
            run = harness.Gadget(self.display, wrapper, self.config_home, self.runtime_dir, self.test_dir, 1)
        finally:
            harness.START_TIMEOUT = harness_timeout
        self.runs.append(run)
        # Some of everything: refreshes, the menu, the help viewer and its closing.
        run.menu_command(3, timeout=20)
        run.wait_for_window("Virelta for Windows95 ヘルプ", timeout=30)
        time.sleep(2)
        run.proc.send_signal(signal.SIGTERM)
        self.assertEqual(run.wait_exit(timeout=120), 0)
        with open(log_path, encoding="utf-8", errors="replace") as f:
            log = f.read()
        self.assertIn("LEAK SUMMARY", log, "memcheck did not finish its leak check")
        ours = [r for r in definite_losses(log) if allocated_by_us(r)]
        self.assertEqual(ours, [], "definitely lost in our code:\n" + "\n".join(ours))


if __name__ == "__main__":
    harness.main()
