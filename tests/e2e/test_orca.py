#!/usr/bin/python3
"""A screen-reader session with Orca itself: what it says for the gadget's name and time, the
lamps, the menu, the exit question, the about box and the help text (orca_session.py)."""

import os
import shutil
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import harness  # noqa: E402
import orca_session  # noqa: E402


class OrcaSessionTest(unittest.TestCase):

    def test_what_orca_says(self):
        for tool in ("orca", "speech-dispatcher", "sd_espeak-ng"):
            if not shutil.which(tool) and not os.path.exists("/usr/lib/speech-dispatcher-modules/" + tool):
                self.skipTest("%s is not installed" % tool)
        lock = orca_session.claim_orca()
        if not lock:
            self.skipTest("another Orca session of these tests is running, and Orca runs once per user")
        self.addCleanup(lock.close)
        if orca_session.other_orca():
            self.skipTest("another Orca of this user is running, and Orca runs once per user")
        lines = []
        try:
            failed, log = orca_session.run_session(harness.program_path(), report=lines.append)
        except orca_session.OrcaTaken as e:
            self.skipTest(str(e))
        artifacts = os.environ.get("VIRELTA_ARTIFACTS")
        if artifacts:
            os.makedirs(artifacts, exist_ok=True)
            shutil.copy(log, os.path.join(artifacts, "orca.log"))
        self.assertEqual([name for name, _, _ in failed], [],
                         "Orca did not say what it should:\n" + "\n".join(lines))


if __name__ == "__main__":
    harness.main()
