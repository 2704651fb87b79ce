#!/usr/bin/python3
"""THIRD-PARTY-NOTICES.txt names everything of others that the Windows packages carry, with
what its licence asks to be shown: held against the Qt build's own records (its
qt_attribution.json files, its configuration and the source files that went into the shipped
DLLs, kept by scripts/build-qt-windows.sh), the linker's map of virelta.exe and the files of
the zip. A Qt update or a configure change that builds in more code fails here until the
notices name it.
"""

import glob
import json
import os
import re
import unittest
import zipfile

QT_PREFIX = os.environ.get("VIRELTA_QT_PREFIX", "")
NOTICES = os.environ.get("VIRELTA_NOTICES", "")
LINK_MAP = os.environ.get("VIRELTA_LINK_MAP", "")
ZIP = os.environ.get("VIRELTA_ZIP", "")
ATTRIBUTIONS = os.path.join(QT_PREFIX, "attributions")

# Entries whose own files Qt's attribution leaves unnamed (it then means its whole folder, which
# in Qt's own folders holds Qt's code too), or whose data Qt's code carries: the files that
# bring each into a DLL. An entry is named by its Id, or, where its attribution file holds it
# alone, by that file's folder.
CARRIED_BY = {
    "aglfn": ["src/gui/text/qfontsubset_agl.cpp"],
    "grayraster": ["src/gui/painting/qgrayraster.c"],
    "siphash": ["src/corelib/tools/qhash.cpp"],
    "opengl-headers": ["src/gui/opengl/qopenglext.h"],
    "opengl-es2-headers": ["src/gui/opengl/qopengles2ext.h"],
    "qeventdispatcher_cf": ["src/corelib/kernel/qeventdispatcher_cf.mm"],
    # The Vulkan API registry, whose XML the two files are generated from.
    "src/gui/vulkan": ["src/gui/vulkan/qvulkanfunctions.h", "src/gui/vulkan/qvulkanfunctions_p.cpp"],
    # util/gradientgen makes the presets from webgradients.css; qbrush.cpp includes them.
    "webgradients": ["src/gui/painting/webgradients.cpp", "src/gui/painting/qbrush.cpp"],
}

# Data Qt builds in by a configure feature, with no attribution file of its own: the feature,
# and what the notices must then say.
FEATURE_DATA = [
    ("mimetype_database", "Qt6Core", ["freedesktop.org", "shared-mime-info", "GPL-2.0-or-later"]),
]

# What the archives the linker took code from into virelta.exe are, by the notices' words.
ARCHIVES = [
    (r"lib(mingw32|mingwex|moldname|msvcrt|ucrt\w*)\.a", "MinGW-w64 C runtime"),
    (r"crt2\.o|dllcrt2\.o|crtbegin\.o|crtend\.o", "MinGW-w64 C runtime"),
    (r"libgcc(_eh)?\.a|libgcc_s\.a", "GCC Runtime Library Exception"),
    (r"libstdc\+\+(\.dll)?\.a", "libstdc++-6.dll"),
    (r"libwinpthread(\.dll)?\.a|libpthread(\.dll)?\.a", "libwinpthread-1.dll"),
    # Qt's WinMain, linked in whole; the import libraries of Qt's DLLs.
    (r"libQt6EntryPoint\.a", "qtentrypoint_win.cpp"),
    (r"libQt6(Core|Gui|Widgets)\.a", "Qt6Core.dll, Qt6Gui.dll, Qt6Widgets.dll"),
    # Import libraries of Windows' own DLLs, from MinGW-w64: calls into Windows, no code.
    (r"lib(kernel32|user32|gdi32|shell32|ole32|oleaut32|uuid|advapi32|comdlg32|comctl32|"
     r"winspool|imm32|winmm|version|dwmapi|uxtheme|shlwapi|ws2_32|mpr|userenv|netapi32|"
     r"setupapi|d3d\w*|dxgi|wtsapi32|shcore|authz|mingw32_extra)\.a", "MinGW-w64 C runtime"),
]


def flat(text):
    """The text with every run of white space as one space, as the notices wrap and indent."""
    return re.sub(r"\s+", " ", text).strip()


def read_attribution(path):
    # Some of Qt's files have raw line breaks inside strings, which Qt's own reader takes.
    with open(path, encoding="utf-8") as f:
        data = json.loads(f.read(), strict=False)
    return data if isinstance(data, list) else [data]


def carried_by(folder, entry):
    return CARRIED_BY.get(entry["Id"]) or CARRIED_BY.get(folder)


def entry_files(folder, entry):
    if carried_by(folder, entry):
        return carried_by(folder, entry)
    names = entry.get("Files")
    if not names:
        return [folder]
    names = names.split() if isinstance(names, str) else names
    return [os.path.normpath(os.path.join(folder, name.strip(","))) for name in names]


def licence_files(folder, entry):
    names = entry.get("LicenseFiles") or ([entry["LicenseFile"]] if entry.get("LicenseFile") else [])
    return [os.path.normpath(os.path.join(ATTRIBUTIONS, "source", folder, name)) for name in names]


class NoticesTest(unittest.TestCase):

    @classmethod
    def setUpClass(cls):
        for name, value in (("VIRELTA_QT_PREFIX", QT_PREFIX), ("VIRELTA_NOTICES", NOTICES)):
            if not value:
                raise unittest.SkipTest("%s is not set: run through CTest in the Windows build" % name)
        with open(NOTICES, encoding="utf-8-sig") as f:
            cls.notices = flat(f.read())
        with open(os.path.join(ATTRIBUTIONS, "shipped-files.txt")) as f:
            cls.shipped = [line.strip() for line in f if line.strip()]

    def assertNamed(self, text, what):
        self.assertTrue(flat(text) in self.notices, "the notices miss %s: %r" % (what, flat(text)[:200]))

    def built_in(self, files):
        return any(path == f or path.startswith(f.rstrip("/") + "/") for f in files for path in self.shipped)

    def test_every_component_built_into_the_dlls_is_named_with_its_copyright_and_licence(self):
        attributions = sorted(glob.glob(os.path.join(ATTRIBUTIONS, "source", "**", "qt_attribution.json"),
                                        recursive=True))
        self.assertTrue(attributions, "the Qt build kept no attribution files")
        built = []
        for path in attributions:
            folder = os.path.relpath(os.path.dirname(path), os.path.join(ATTRIBUTIONS, "source"))
            for entry in read_attribution(path):
                if not self.built_in(entry_files(folder, entry)):
                    continue
                built.append(entry["Id"])
                with self.subTest(component=entry["Id"]):
                    # Qt's own folders hold Qt's code too: an entry there must name its files.
                    self.assertTrue(entry.get("Files") or "3rdparty" in folder or carried_by(folder, entry),
                                    "%s in %s names no files: say in CARRIED_BY which carry it"
                                    % (entry["Id"], folder))
                    self.assertNamed(entry["Name"], "the name of " + entry["Id"])
                    for line in entry.get("Copyright", "").splitlines():
                        self.assertNamed(line, "a copyright line of " + entry["Id"])
                    for text in licence_files(folder, entry):
                        with open(text, encoding="utf-8", errors="replace") as f:
                            self.assertNamed(f.read(), "the licence text %s of %s" % (text, entry["Id"]))
        # The build's record reaches into the third-party code at all.
        self.assertIn("zlib", built)
        self.assertIn("freetype", built)

    def test_freetype_is_credited_as_its_licence_asks(self):
        self.assertNamed("based in part on the work of the FreeType Team", "FreeType's credit")

    def test_data_built_in_by_a_feature_is_named(self):
        for feature, module, words in FEATURE_DATA:
            with self.subTest(feature=feature):
                header = glob.glob(os.path.join(QT_PREFIX, "include", "Qt" + module[3:], "*", "Qt" + module[3:],
                                                "private", "qt%s-config_p.h" % module[3:].lower()))
                self.assertTrue(header, "no private configuration header of " + module)
                with open(header[0]) as f:
                    match = re.search(r"#define QT_FEATURE_%s (-?1)" % feature, f.read())
                self.assertIsNotNone(match, "the feature %s is not in %s" % (feature, header[0]))
                if match.group(1) == "1":
                    for word in words:
                        self.assertNamed(word, "the data of " + feature)

    def test_every_archive_linked_into_the_program_is_accounted_for(self):
        if not LINK_MAP:
            self.skipTest("VIRELTA_LINK_MAP is not set")
        with open(LINK_MAP, errors="replace") as f:
            text = f.read()
        # "Archive member included to satisfy reference by file (symbol)": lines that start with
        # the archive's path and the member in parentheses.
        members = re.findall(r"^(\S+\.a)\((\S+?)\)$", text, re.MULTILINE)
        self.assertTrue(members, "the link map names no archive members")
        ours = os.path.dirname(os.path.abspath(LINK_MAP))
        gdtoa = False
        for archive, member in sorted(set(members)):
            if os.path.abspath(archive).startswith(ours + os.sep):
                continue  # the program's own libraries
            name = os.path.basename(archive)
            with self.subTest(archive=name):
                words = [w for pattern, w in ARCHIVES if re.fullmatch(pattern, name)]
                self.assertTrue(words, "%s(%s) is linked in, and the notices' test knows no licence of it"
                                % (archive, member))
                self.assertNamed(words[0], name)
            # mingw-w64-crt/gdtoa's objects, which printf and strtod bring in.
            gdtoa = gdtoa or (name == "libmingwex.a" and re.fullmatch(
                r"lib64_libmingwex_a-(g?dtoa|g_\w+|[dg]?misc|strto\w+|sum|ulp|smisc|hd_init|gethex)\.o", member))
        self.assertNamed("Zope Public License, version 2.1 (ZPL-2.1)", "the C runtime's licence")
        if gdtoa:
            for words in ("gdtoa", "Lucent Technologies", "David M. Gay"):
                self.assertNamed(words, "the C runtime's gdtoa")

    def test_every_library_in_the_zip_is_named(self):
        if not ZIP or not os.path.exists(ZIP):
            self.skipTest("no zip: cpack has not run")
        with zipfile.ZipFile(ZIP) as z:
            libraries = [n for n in z.namelist() if n.lower().endswith(".dll")]
        self.assertTrue(libraries)
        for name in libraries:
            with self.subTest(library=name):
                self.assertNamed(os.path.basename(name), "the library " + name)

    def test_the_sources_are_offered(self):
        self.assertRegex(self.notices, r"Its source, with the script that builds these files, is published at \S")
        self.assertRegex(self.notices, r"apt-get source qt6-base=\S+")
        self.assertIn("scripts/build-qt-windows.sh", self.notices)


if __name__ == "__main__":
    unittest.main(verbosity=2)
