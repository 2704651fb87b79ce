#!/usr/bin/python3
"""The installed program: `cmake --install` into a prefix, the Debian package from cpack, and
that package installed, removed and purged by dpkg in a throwaway root. Each starts from its
bin/ link and still finds the help file beside the real program. Also the command line, which
answers without a display."""

import gzip
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import harness  # noqa: E402

BUILD = os.environ.get("VIRELTA_BUILD_DIR") or os.path.join(harness.REPO, "build")
APP_ID = "invalid.virelta.virelta"
ICON_SIZES = (16, 32, 48, 64, 128, 256)


def run(args, **kwargs):
    return subprocess.run(args, capture_output=True, text=True, **kwargs)


def files_under(root):
    """Every file and link under root, relative to it; folders are not counted."""
    found = set()
    for folder, _dirs, files in os.walk(root):
        found.update(os.path.relpath(os.path.join(folder, f), root) for f in files)
    # os.walk lists a link to a file among the files, and a dangling one too.
    return found


def host_package_state(name):
    result = run(["dpkg-query", "-W", "-f=${Status} ${Version}", name])
    return result.stdout if result.returncode == 0 else None


class InstalledTree:
    """The checks an installed tree under `prefix` must pass, shared by every way of installing."""

    def assert_installed_tree(self, prefix):
        program_dir = os.path.join(prefix, "lib", "virelta")
        self.assertTrue(os.access(os.path.join(program_dir, "virelta"), os.X_OK))
        self.assertTrue(os.path.isfile(os.path.join(program_dir, "HELP.Dat")))
        link = os.path.join(prefix, "bin", "virelta")
        self.assertTrue(os.path.islink(link))
        self.assertEqual(os.path.realpath(link), os.path.realpath(os.path.join(program_dir, "virelta")))

        desktop = os.path.join(prefix, "share", "applications", APP_ID + ".desktop")
        result = run(["desktop-file-validate", desktop])
        self.assertEqual((result.returncode, result.stdout + result.stderr), (0, ""))
        with open(desktop, encoding="utf-8") as f:
            entry = f.read()
        self.assertIn("Name[ja]=", entry)
        self.assertIn("Icon=virelta", entry)
        self.assertIn("Exec=virelta\n", entry)
        for size in ICON_SIZES:
            icon = os.path.join(prefix, "share", "icons", "hicolor", "%dx%d" % (size, size), "apps", "virelta.png")
            self.assertTrue(os.path.isfile(icon), icon)

        # The metainfo, the desktop entry it launches and the icon, checked together.
        metainfo = os.path.join(prefix, "share", "metainfo", APP_ID + ".metainfo.xml")
        self.assertTrue(os.path.isfile(metainfo), metainfo)
        result = run(["appstreamcli", "validate-tree", "--no-net", "--pedantic", prefix])
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
        self.assertNotRegex(result.stdout, r"(?m)^\s*[EWP]: ")

        man_page = os.path.join(prefix, "share", "man", "man1", "virelta.1.gz")
        with gzip.open(man_page, "rt", encoding="ascii") as f:
            self.assertIn(".SH FILES", f.read())
        result = run(["man", "--warnings", "-l", man_page],
                     env=dict(os.environ, LC_ALL="C.UTF-8", MANWIDTH="80", MAN_KEEP_FORMATTING=""))
        self.assertEqual((result.returncode, result.stderr), (0, ""))
        self.assertIn("virelta - show how long the computer has been running", result.stdout)
        return link


class InstallTest(InstalledTree, harness.GadgetTestCase):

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
        subprocess.run(["cmake", "--install", BUILD, "--prefix", prefix], check=True, capture_output=True)
        link = self.assert_installed_tree(prefix)
        self.assert_help_opens(link)

    def test_debian_package_unpacked(self):
        deb = DebianPackageTest.build_package(self.test_dir)
        depends = run(["dpkg-deb", "-f", deb, "Depends"], check=True).stdout
        for needed in ("libqt6widgets6", "qt6-qpa-plugins", "fonts-ipafont-mincho", "fonts-ipafont-gothic"):
            self.assertIn(needed, depends)
        root = tempfile.mkdtemp(dir=self.test_dir)
        subprocess.run(["dpkg-deb", "-x", deb, root], check=True)
        link = self.assert_installed_tree(os.path.join(root, "usr"))
        self.assertEqual(os.readlink(link), "../lib/virelta/virelta")
        self.assert_help_opens(link)


class DebianPackageTest(InstalledTree, unittest.TestCase):
    """dpkg installs, removes and purges the package in a throwaway root with its own package
    database, which holds the packages it depends on as this machine has them; the machine's
    own database is never touched."""

    @staticmethod
    def build_package(out_dir):
        for tool in ("cpack", "dpkg-deb", "dpkg-shlibdeps"):
            if not shutil.which(tool):
                raise unittest.SkipTest(tool + " is missing")
        out = tempfile.mkdtemp(prefix="deb-", dir=out_dir)
        subprocess.run(["cpack", "-G", "DEB", "-B", out, "--config", os.path.join(BUILD, "CPackConfig.cmake")],
                       check=True, capture_output=True)
        debs = [f for f in os.listdir(out) if f.endswith(".deb")]
        if len(debs) != 1:
            raise AssertionError("cpack made %r" % debs)
        return os.path.join(out, debs[0])

    def setUp(self):
        self.work = tempfile.mkdtemp(prefix="virelta-dpkg-")
        self.addCleanup(shutil.rmtree, self.work, ignore_errors=True)
        self.deb = self.build_package(self.work)
        self.root = os.path.join(self.work, "root")
        self.admin = os.path.join(self.work, "admin")
        os.makedirs(self.root)
        for sub in ("info", "updates", "triggers"):
            os.makedirs(os.path.join(self.admin, sub))
        open(os.path.join(self.admin, "available"), "w").close()
        self.write_status_of_dependencies()

    def write_status_of_dependencies(self):
        """The throwaway database knows the packages the .deb depends on, as installed here."""
        depends = run(["dpkg-deb", "-f", self.deb, "Depends"], check=True).stdout
        entries = []
        for group in depends.split(","):
            names = [alt.split("(")[0].strip() for alt in group.split("|")]
            for name in names:
                status = run(["dpkg-query", "-s", name])
                if status.returncode == 0 and "Status: install ok installed" in status.stdout:
                    entries.append(status.stdout.strip() + "\n")
                    qualified = run(["dpkg-query", "-W", "-f=${binary:Package}", name], check=True).stdout
                    # Their files stay the machine's: dpkg is told they have none here.
                    open(os.path.join(self.admin, "info", qualified + ".list"), "w").close()
                    break
            else:
                self.skipTest("%s is not installed on this machine" % " or ".join(names))
        with open(os.path.join(self.admin, "status"), "w", encoding="utf-8") as f:
            f.write("\n".join(entries))

    def dpkg(self, *args):
        command = ["dpkg", "--admindir=" + self.admin, "--instdir=" + self.root,
                   "--log=" + os.path.join(self.work, "dpkg.log")]
        if os.geteuid() != 0:
            command.append("--force-not-root")
        result = run(command + list(args))
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
        self.assertNotIn("dependency problems", result.stderr)
        return result

    def state(self):
        result = run(["dpkg-query", "--admindir=" + self.admin, "-W", "-f=${db:Status-Abbrev}", "virelta"])
        return result.stdout.strip() if result.returncode == 0 else None

    def test_install_remove_purge(self):
        host_before = host_package_state("virelta")
        contents = run(["dpkg-deb", "-c", self.deb], check=True).stdout
        shipped = {line.split(None, 5)[5].split(" -> ")[0][2:] for line in contents.splitlines()
                   if not line.startswith("d")}

        self.dpkg("--install", self.deb)
        self.assertEqual(self.state(), "ii")
        self.assertEqual(files_under(self.root), shipped)
        link = self.assert_installed_tree(os.path.join(self.root, "usr"))
        version = run([link, "--version"], check=True).stdout
        self.assertEqual(version, "virelta %s\n" % run(["dpkg-deb", "-f", self.deb, "Version"]).stdout.strip())

        self.dpkg("--remove", "virelta")
        self.assertEqual(files_under(self.root), set())
        self.assertIn(self.state(), (None, "un", "rc"))

        self.dpkg("--purge", "virelta")
        self.assertEqual(os.listdir(self.root), [])
        self.assertIn(self.state(), (None, "un"))
        self.assertEqual([f for f in os.listdir(os.path.join(self.admin, "info")) if f.startswith("virelta")], [])

        self.assertEqual(host_package_state("virelta"), host_before)


class CommandLineTest(unittest.TestCase):
    """--help and --version need no display and leave the settings alone; anything else the
    program does not know is refused; Qt's own options still reach Qt."""

    def setUp(self):
        self.program = harness.program_path()
        if not os.access(self.program, os.X_OK):
            self.skipTest("the program %s is not built" % self.program)
        self.home = tempfile.mkdtemp(prefix="virelta-cli-")
        self.addCleanup(shutil.rmtree, self.home, ignore_errors=True)
        self.config_home = os.path.join(self.home, "config")
        os.makedirs(self.config_home)
        self.env = {key: value for key, value in os.environ.items()
                    if key not in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM")}
        self.env.update(HOME=self.home, XDG_CONFIG_HOME=self.config_home,
                        XDG_RUNTIME_DIR=os.path.join(self.home, "runtime"), LANG="C.UTF-8")

    def untouched(self):
        return sorted(os.listdir(self.home)) == ["config"] and os.listdir(self.config_home) == []

    def test_help_and_version_without_a_display(self):
        for args, first_line in ((["--help"], "Usage: virelta [options]"), (["-h"], "Usage: virelta [options]"),
                                 (["--version"], "virelta "), (["-v"], "virelta ")):
            with self.subTest(args=args):
                result = run([self.program] + args, env=self.env, timeout=10)
                self.assertEqual((result.returncode, result.stderr), (0, ""))
                self.assertTrue(result.stdout.startswith(first_line), result.stdout)
                self.assertTrue(self.untouched(), os.listdir(self.home))

    def test_what_it_does_not_know_is_refused(self):
        for args in (["--frobnicate"], ["-x"], ["notes.txt"], ["-platform"], ["--help", "--frobnicate"]):
            with self.subTest(args=args):
                result = run([self.program] + args, env=self.env, timeout=10)
                self.assertEqual(result.returncode, 2)
                self.assertEqual(result.stdout, "")
                lines = result.stderr.splitlines()
                self.assertEqual(len(lines), 2, result.stderr)
                self.assertTrue(lines[0].startswith("virelta: "), result.stderr)
                self.assertTrue(self.untouched(), os.listdir(self.home))

    @staticmethod
    def catches_sigterm(pid):
        with open("/proc/%d/status" % pid) as f:
            caught = next(line for line in f if line.startswith("SigCgt:")).split()[1]
        return bool(int(caught, 16) & (1 << (signal.SIGTERM - 1)))

    def test_qt_options_reach_qt(self):
        # Without a display the program only gets as far as its signal handlers, which it sets
        # up once Qt has started, when -platform got through to Qt.
        proc = subprocess.Popen([self.program, "-platform", "offscreen"], env=self.env,
                                stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
        try:
            harness.wait_until(lambda: proc.poll() is not None or self.catches_sigterm(proc.pid), timeout=10)
            self.assertIsNone(proc.poll(), "it ended at once")
        finally:
            if proc.poll() is None:
                proc.send_signal(signal.SIGTERM)
            _out, err = proc.communicate(timeout=10)
        self.assertEqual(proc.returncode, 0, err)
        # Closed through its own shutdown, which saves the settings.
        self.assertTrue(os.path.isfile(os.path.join(self.config_home, harness.SETTINGS_FILE)))

if __name__ == "__main__":
    harness.main()
