#!/usr/bin/python3
"""The installed program: `cmake --install` into a prefix and the Debian package from cpack.
Each starts from its bin/ link and still finds the help file beside the real program."""

import os
import shutil
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import harness  # noqa: E402

BUILD = os.environ.get("VIRELTA_BUILD_DIR") or os.path.join(harness.REPO, "build")
ICON_SIZES = (16, 32, 48, 64, 128, 256)


class InstallTest(harness.GadgetTestCase):

    def install_into(self, prefix):
        subprocess.run(["cmake", "--install", BUILD, "--prefix", prefix], check=True, capture_output=True)

    def assert_installed_tree(self, prefix):
        program_dir = os.path.join(prefix, "lib", "virelta")
        self.assertTrue(os.access(os.path.join(program_dir, "virelta"), os.X_OK))
        self.assertTrue(os.path.isfile(os.path.join(program_dir, "HELP.Dat")))
        link = os.path.join(prefix, "bin", "virelta")
        self.assertTrue(os.path.islink(link))
        self.assertEqual(os.path.realpath(link), os.path.realpath(os.path.join(program_dir, "virelta")))
        desktop = os.path.join(prefix, "share", "applications", "virelta.desktop")
        result = subprocess.run(["desktop-file-validate", desktop], capture_output=True, text=True)
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
        with open(desktop, encoding="utf-8") as f:
            entry = f.read()
        self.assertIn("Name[ja]=", entry)
        self.assertIn("Icon=virelta", entry)
        for size in ICON_SIZES:
            icon = os.path.join(prefix, "share", "icons", "hicolor", "%dx%d" % (size, size), "apps", "virelta.png")
            self.assertTrue(os.path.isfile(icon), icon)
        return link

    def assert_help_opens(self, program):
        """Starts `program` and opens the help: it finds HELP.Dat through the link."""
        run = harness.Gadget(self.display, program, self.config_home, self.runtime_dir, self.test_dir,
                             len(self.runs) + 1)
        self.runs.append(run)
        run.menu_command(3)
        run.wait_for_window("Virelta for Windows95 ヘルプ")
        self.assertNotIn("エラー", [self.display.prop(w, "WM_NAME") for w in run.windows()])
        self.assertEqual(run.terminate(), 0)

    def test_cmake_install_into_a_prefix(self):
        prefix = os.path.join(self.test_dir, "prefix")
        self.install_into(prefix)
        link = self.assert_installed_tree(prefix)
        self.assert_help_opens(link)

    def test_debian_package(self):
        if not shutil.which("cpack") or not shutil.which("dpkg-deb") or not shutil.which("dpkg-shlibdeps"):
            raise unittest.SkipTest("cpack, dpkg-deb or dpkg-shlibdeps is missing")
        out = os.path.join(self.test_dir, "deb")
        os.makedirs(out)
        subprocess.run(["cpack", "-G", "DEB", "-B", out, "--config", os.path.join(BUILD, "CPackConfig.cmake")],
                       check=True, capture_output=True)
        debs = [f for f in os.listdir(out) if f.endswith(".deb")]
        self.assertEqual(len(debs), 1, debs)
        deb = os.path.join(out, debs[0])
        depends = subprocess.run(["dpkg-deb", "-f", deb, "Depends"], check=True, capture_output=True,
                                 text=True).stdout
        for needed in ("libqt6widgets6", "qt6-qpa-plugins", "fonts-ipafont-mincho", "fonts-ipafont-gothic"):
            self.assertIn(needed, depends)
        # Unpacked rather than installed, so the test leaves the machine as it found it.
        root = tempfile.mkdtemp(dir=self.test_dir)
        subprocess.run(["dpkg-deb", "-x", deb, root], check=True)
        link = self.assert_installed_tree(os.path.join(root, "usr"))
        self.assertEqual(os.readlink(link), "../lib/virelta/virelta")
        self.assert_help_opens(link)


if __name__ == "__main__":
    harness.main()
