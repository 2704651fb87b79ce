#!/usr/bin/python3
"""scripts/sign-windows.sh, the build's signing step, signs virelta.exe, Uninstall.exe and the
setup program with a publisher's certificate: here a throwaway one made for the test, the
signatures checked with `osslsigncode verify`. Without a certificate the files stay as built; a
wrong password fails the step and leaves the file unsigned.
"""

import os
import shutil
import subprocess
import tempfile
import time
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
SIGN = os.path.join(os.path.dirname(os.path.dirname(HERE)), "scripts", "sign-windows.sh")
PROGRAMS = {
    "virelta.exe": os.environ.get("VIRELTA_EXE", ""),
    "Uninstall.exe": os.environ.get("VIRELTA_UNINSTALLER", ""),
    "setup": os.environ.get("VIRELTA_SETUP", ""),
}
PUBLISHER = "Virelta test publisher"
PASSWORD = "correct horse battery staple"


class SigningTest(unittest.TestCase):

    @classmethod
    def setUpClass(cls):
        for tool in ("openssl", "osslsigncode"):
            if not shutil.which(tool):
                raise unittest.SkipTest(tool + " is not installed")
        missing = [name for name, path in PROGRAMS.items() if not os.path.exists(path)]
        if missing:
            raise unittest.SkipTest("not built: %s (run through CTest after the installer target)" % missing)
        cls.dir = tempfile.mkdtemp(prefix="virelta-signing-")
        cls.addClassCleanup(shutil.rmtree, cls.dir, ignore_errors=True)
        cls.certificate = os.path.join(cls.dir, "certificate.pem")
        key = os.path.join(cls.dir, "key.pem")
        cls.pkcs12 = os.path.join(cls.dir, "publisher.p12")
        cls.password = cls.write("password", PASSWORD + "\n")
        subprocess.run(["openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", key,
                        "-out", cls.certificate, "-days", "2", "-subj", "/CN=" + PUBLISHER,
                        "-addext", "extendedKeyUsage=codeSigning"], check=True, capture_output=True)
        subprocess.run(["openssl", "pkcs12", "-export", "-inkey", key, "-in", cls.certificate,
                        "-out", cls.pkcs12, "-passout", "file:" + cls.password], check=True, capture_output=True)

    @classmethod
    def write(cls, name, text):
        path = os.path.join(cls.dir, name)
        with open(path, "w") as f:
            f.write(text)
        return path

    def copies(self):
        """A copy of each program, as the build has it before the step."""
        folder = tempfile.mkdtemp(dir=self.dir)
        return {name: shutil.copy(path, os.path.join(folder, name)) for name, path in PROGRAMS.items()}

    def sign(self, files, **settings):
        env = {k: v for k, v in os.environ.items() if not k.startswith("VIRELTA_SIGN_")}
        # The build signs at the commit's time; the throwaway certificate starts now.
        env["SOURCE_DATE_EPOCH"] = str(int(time.time()))
        env.update(settings)
        return subprocess.run([SIGN] + list(files.values()), env=env, capture_output=True, text=True, timeout=120)

    def verify(self, path):
        return subprocess.run(["osslsigncode", "verify", "-CAfile", self.certificate, "-in", path],
                              capture_output=True, text=True, timeout=60)

    @staticmethod
    def contents(files):
        out = {}
        for name, path in files.items():
            with open(path, "rb") as f:
                out[name] = f.read()
        return out

    def test_signs_each_program_with_the_given_certificate(self):
        files = self.copies()
        for name, path in files.items():
            self.assertNotEqual(self.verify(path).returncode, 0, name + " came signed already")
        done = self.sign(files, VIRELTA_SIGN_PKCS12=self.pkcs12, VIRELTA_SIGN_PASSWORD_FILE=self.password)
        self.assertEqual(done.returncode, 0, done.stderr)
        for name, path in files.items():
            with self.subTest(program=name):
                checked = self.verify(path)
                self.assertEqual(checked.returncode, 0, checked.stdout + checked.stderr)
                self.assertIn("Signature verification: ok", checked.stdout)
                self.assertIn("CN=" + PUBLISHER, checked.stdout)

    def test_without_a_certificate_the_programs_stay_as_built(self):
        files = self.copies()
        before = self.contents(files)
        done = self.sign(files)
        self.assertEqual(done.returncode, 0, done.stderr)
        self.assertEqual(self.contents(files), before)

    def test_a_wrong_password_fails_and_leaves_the_program_unsigned(self):
        files = self.copies()
        before = self.contents(files)
        done = self.sign(files, VIRELTA_SIGN_PKCS12=self.pkcs12,
                         VIRELTA_SIGN_PASSWORD_FILE=self.write("wrong", "not the password\n"))
        self.assertNotEqual(done.returncode, 0)
        self.assertIn("signing", done.stderr)
        self.assertEqual(self.contents(files), before)
        self.assertEqual(sorted(os.listdir(os.path.dirname(files["setup"]))), sorted(files))


if __name__ == "__main__":
    unittest.main(verbosity=2)
