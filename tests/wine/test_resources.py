#!/usr/bin/python3
"""What Explorer, the Start menu and Task Manager find in the Windows program files: the
program in the zip and the installer each carry the stopwatch icon in every size Windows picks
from, their version in Japanese and English, and a manifest that asks for no administrator
rights and names Windows 10 and 11. The uninstaller is checked the same way once installed
(test_installer.py).

Wine needs none of this to run a program, so these are read from the files themselves.
"""

import os
import shutil
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import pe_resources  # noqa: E402
from wine_harness import SETUP, ZIP, unzip  # noqa: E402

VERSION = os.environ.get("VIRELTA_VERSION", "")
PRODUCT_NAME = "Virelta for Windows95"
ICON_SIZES = [16, 20, 24, 32, 40, 48, 64, 256]
# Stored as PNG from this size up, as Windows Vista and later read them; smaller as bitmaps.
PNG_FROM = 256


COMMON_LICENCES = "/usr/share/common-licenses"


def windows_text(path):
    """A text file as Notepad shows it: UTF-8 after the byte order mark, CRLF lines."""
    with open(path, "rb") as f:
        data = f.read()
    return data.decode("utf-8-sig"), data


class ProgramFileChecks:
    """Checks shared by the program, the installer and the uninstaller."""

    def assert_notices(self, folder):
        """Our licence and the notices of everything of others in the folder: the full LGPL and
        GPL texts Qt comes under, the GCC runtime's exception, where the sources are, and every
        DLL named."""
        licence, raw = windows_text(os.path.join(folder, "LICENSE.txt"))
        self.assertIn("MIT License", licence)
        self.assertIn("Copyright © 2026 Virelta project", licence)
        self.assertNotRegex(raw.decode("utf-8-sig"), r"(?<!\r)\n", "LICENSE.txt has lines Notepad joins")
        notices, raw = windows_text(os.path.join(folder, "THIRD-PARTY-NOTICES.txt"))
        self.assertNotRegex(notices, r"(?<!\r)\n", "THIRD-PARTY-NOTICES.txt has lines Notepad joins")
        notices = notices.replace("\r\n", "\n")
        for name in ("LGPL-3", "GPL-3"):
            with open(os.path.join(COMMON_LICENCES, name), encoding="utf-8") as f:
                self.assertIn(f.read().strip(), notices, "the whole %s text is not in the notices" % name)
        self.assertIn("GCC RUNTIME LIBRARY EXCEPTION", notices)
        self.assertIn("apt-get source qt6-base=6.4.2+dfsg-10", notices)
        self.assertIn("scripts/build-qt-windows.sh", notices)
        self.assertRegex(notices, r"Files: mingw-w64-libraries/winpthreads/\*\nCopyright: .*\nLicense: expat")
        shipped = sorted(os.path.relpath(os.path.join(root, name), folder).replace("/", "\\")
                         for root, _, names in os.walk(folder) for name in names if name.lower().endswith(".dll"))
        self.assertTrue(shipped, "no DLL in %s" % folder)
        for dll in shipped:
            self.assertIn(dll, notices, "%s is shipped without a word in the notices" % dll)

    def assert_icon(self, path):
        group = pe_resources.first_icon_group(path)
        self.assertEqual(sorted(w for w, h, bits, _ in group), ICON_SIZES, "icon sizes of %s" % path)
        for width, height, bits, picture in group:
            with self.subTest(size=width):
                self.assertEqual(width, height)
                self.assertEqual(bits, 32, "the soft edges need the alpha channel")
                if width >= PNG_FROM:
                    self.assertTrue(picture.startswith(pe_resources.PNG_SIGNATURE), "%d px is not PNG" % width)
                else:
                    header_size = int.from_bytes(picture[:4], "little")
                    self.assertEqual(header_size, pe_resources.BITMAPINFOHEADER_SIZE, "%d px is not a bitmap" % width)

    def assert_version(self, path, description_en, file_name=None):
        """Version numbers from the project's version; names in both languages, and the file's
        own name, which Task Manager and Properties show."""
        fixed, tables = pe_resources.version_info(path)
        four_part = VERSION + ".0"
        self.assertEqual(".".join(map(str, fixed)), four_part)
        self.assertEqual(sorted(tables), sorted([pe_resources.JAPANESE, pe_resources.ENGLISH]), tables)
        japanese, english = tables[pe_resources.JAPANESE], tables[pe_resources.ENGLISH]
        for strings in (japanese, english):
            self.assertEqual(strings.get("ProductName"), PRODUCT_NAME)
            self.assertEqual(strings.get("FileVersion"), four_part)
            self.assertEqual(strings.get("ProductVersion"), four_part)
            for name in ("CompanyName", "FileDescription", "LegalCopyright", "OriginalFilename"):
                self.assertTrue(strings.get(name), "%s is empty: %s" % (name, strings))
        self.assertEqual(english["FileDescription"], description_en)
        for strings in (japanese, english):
            self.assertEqual(strings["OriginalFilename"], file_name or os.path.basename(path))
        self.assertTrue(any(ord(c) > 0x3000 for c in japanese["FileDescription"]),
                        "the Japanese description is not Japanese: %r" % japanese["FileDescription"])
        # Whose it is and under which licence, in both languages.
        for strings in (japanese, english):
            self.assertIn("Copyright © 2026 Virelta project", strings["LegalCopyright"])
            self.assertRegex(strings["LegalCopyright"], r"\bMIT\b")

    def assert_manifest(self, path):
        tree = pe_resources.manifest(path)
        self.assertIsNotNone(tree, "%s has no manifest" % path)
        levels = [e.get("level") for e in pe_resources.manifest_elements(tree, "requestedExecutionLevel")]
        self.assertEqual(levels, ["asInvoker"], "asks for other rights than the user's")
        systems = [e.get("Id").lower() for e in pe_resources.manifest_elements(tree, "supportedOS")]
        self.assertIn(pe_resources.WINDOWS_10_AND_11, systems)
        return tree

    def assert_gui_program(self, path):
        self.assertEqual(pe_resources.pe_header(path), ("020b", "Windows GUI"), "not a 64-bit GUI program")


class ResourcesTest(ProgramFileChecks, unittest.TestCase):

    @classmethod
    def setUpClass(cls):
        if not VERSION:
            raise unittest.SkipTest("VIRELTA_VERSION is not set: run through CTest in the Windows build")

    def zip_program(self):
        if not ZIP or not os.path.isfile(ZIP):
            self.skipTest("the zip is not built")
        folder = tempfile.mkdtemp(prefix="virelta-zip-")
        self.addCleanup(shutil.rmtree, folder, ignore_errors=True)
        return os.path.join(unzip(ZIP, folder), "virelta.exe")

    def test_licence_and_notices_in_the_zip(self):
        self.assert_notices(os.path.dirname(self.zip_program()))

    def test_program_in_the_zip(self):
        exe = self.zip_program()
        self.assert_gui_program(exe)
        self.assert_icon(exe)
        self.assert_version(exe, "Virelta uptime display")
        tree = self.assert_manifest(exe)
        # Qt 6 is per-monitor DPI aware (v2) of its own; the manifest says the same before it runs.
        awareness = [e.text.strip() for e in pe_resources.manifest_elements(tree, "dpiAwareness")]
        self.assertEqual(awareness, ["PerMonitorV2"])

    def test_installer(self):
        if not SETUP or not os.path.isfile(SETUP):
            self.skipTest("the installer is not built")
        self.assert_gui_program(SETUP)
        self.assert_icon(SETUP)
        self.assert_version(SETUP, "Virelta Setup")
        self.assert_manifest(SETUP)


if __name__ == "__main__":
    unittest.main(verbosity=2)
