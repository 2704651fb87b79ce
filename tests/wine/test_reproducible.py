#!/usr/bin/python3
"""The parts of the Windows packages that carry a time carry the commit's (SOURCE_DATE_EPOCH),
so a commit built again gives the same bytes: the PE header of every program and library in
the zip (which strip stamps, with the linker's left out), and the zip's entries.
scripts/reproducible.sh builds a commit twice and compares the packages whole.
"""

import datetime
import os
import struct
import unittest
import zipfile

ZIP = os.environ.get("VIRELTA_ZIP", "")
EPOCH = os.environ.get("VIRELTA_SOURCE_DATE_EPOCH", "")
# The Info-ZIP extended timestamp field: its modification time is UTC seconds.
EXTENDED_TIMESTAMP = 0x5455


def pe_time_stamp(data):
    """The TimeDateStamp of a PE file's COFF header."""
    if data[:2] != b"MZ":
        raise ValueError("not a PE file")
    header = struct.unpack_from("<I", data, 0x3C)[0]
    if data[header:header + 4] != b"PE\0\0":
        raise ValueError("no PE header")
    return struct.unpack_from("<I", data, header + 8)[0]


def extended_mtime(extra):
    """The modification time of the extended timestamp field in a zip entry's extra data."""
    at = 0
    while at + 4 <= len(extra):
        kind, size = struct.unpack_from("<HH", extra, at)
        body = extra[at + 4:at + 4 + size]
        if kind == EXTENDED_TIMESTAMP and size >= 5 and body[0] & 1:
            return struct.unpack_from("<I", body, 1)[0]
        at += 4 + size
    return None


class ReproducibleTest(unittest.TestCase):

    @classmethod
    def setUpClass(cls):
        if not EPOCH:
            raise unittest.SkipTest("VIRELTA_SOURCE_DATE_EPOCH is not set: run through CTest in the Windows build")
        if not os.path.exists(ZIP):
            raise unittest.SkipTest("no zip: cpack has not run")
        cls.epoch = int(EPOCH)
        cls.zip = zipfile.ZipFile(ZIP)

    @classmethod
    def tearDownClass(cls):
        cls.zip.close()

    def test_every_binary_is_stamped_with_the_commit_time(self):
        binaries = [i for i in self.zip.infolist() if i.filename.lower().endswith((".exe", ".dll"))]
        self.assertTrue(any(i.filename.endswith("virelta.exe") for i in binaries), "no virelta.exe in the zip")
        for info in binaries:
            with self.subTest(binary=info.filename):
                self.assertEqual(pe_time_stamp(self.zip.read(info)), self.epoch)

    def test_every_entry_has_the_commit_time(self):
        # The DOS time every entry has, in two seconds' steps (an odd second goes either way, as
        # the packer rounds), is UTC here (the zip is packed so, whatever the machine's zone);
        # where the entry also has the extended field, that is exact.
        steps = {self.epoch - self.epoch % 2, self.epoch + self.epoch % 2}
        utc = {datetime.datetime.fromtimestamp(t, datetime.timezone.utc).timetuple()[:6] for t in steps}
        for info in self.zip.infolist():
            with self.subTest(entry=info.filename):
                exact = extended_mtime(info.extra)
                if exact is not None:
                    self.assertEqual(exact, self.epoch)
                self.assertIn(info.date_time, utc)

    def test_the_entries_are_in_order(self):
        names = [i.filename for i in self.zip.infolist()]
        self.assertEqual(names, sorted(names))


if __name__ == "__main__":
    unittest.main(verbosity=2)
