"""The top-level Makefile, run on a small stand-in project (fixture/) in a scratch directory: a failed first
configure is tried again, and make test's three builds share one jobserver without a warning. Also what make
test asks the machine for."""

import os
import re
import shutil
import subprocess
import tempfile
import unittest

SOURCE_DIR = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
FIXTURE = os.path.join(os.path.dirname(__file__), "fixture")


def clean_environment():
    """The environment without what an outer make (the one running these tests) hands down."""
    return {k: v for k, v in os.environ.items() if k not in ("MAKEFLAGS", "MFLAGS", "MAKELEVEL", "DESTDIR", "CXX")}


class Makefile(unittest.TestCase):
    def setUp(self):
        scratch = tempfile.TemporaryDirectory()
        self.addCleanup(scratch.cleanup)
        self.tree = os.path.join(scratch.name, "tree")
        shutil.copytree(FIXTURE, self.tree)
        shutil.copy(os.path.join(SOURCE_DIR, "Makefile"), self.tree)
        os.makedirs(os.path.join(self.tree, "tests"))
        with open(os.path.join(self.tree, "tests", "requirements.sh"), "w") as f:
            f.write("exit 0\n")

    def make(self, *args):
        return subprocess.run(["make", "--no-print-directory", *args], cwd=self.tree, env=clean_environment(),
                              capture_output=True, text=True, timeout=240, stdin=subprocess.DEVNULL)

    def test_a_failed_first_configure_is_tried_again(self):
        failed = self.make("run")
        self.assertNotEqual(failed.returncode, 0)
        self.assertIn("Could NOT find present.h", failed.stderr)
        self.assertTrue(os.path.exists(os.path.join(self.tree, "build", "CMakeCache.txt")))
        # The missing package is installed; nothing else is done by hand.
        os.makedirs(os.path.join(self.tree, "include"))
        open(os.path.join(self.tree, "include", "present.h"), "w").close()
        ran = self.make("run")
        self.assertEqual(ran.returncode, 0, ran.stdout + ran.stderr)
        self.assertEqual(ran.stdout.splitlines()[-1], "fixture reader")
        destdir = os.path.join(self.tree, "root")
        installed = self.make("install", "PREFIX=/opt/x", "DESTDIR=" + destdir)
        self.assertEqual(installed.returncode, 0, installed.stdout + installed.stderr)
        self.assertTrue(os.access(os.path.join(destdir, "opt", "x", "bin", "cordalune"), os.X_OK))

    def test_make_test_runs_its_builds_under_one_jobserver_without_a_warning(self):
        os.makedirs(os.path.join(self.tree, "include"))
        open(os.path.join(self.tree, "include", "present.h"), "w").close()
        result = self.make("test", "JOBS=3")
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
        output = result.stdout + result.stderr
        for build in ("build", "build-sanitize", "build-fuzz"):
            self.assertTrue(os.path.exists(os.path.join(self.tree, build, "cordalune")), build)
        self.assertEqual([line for line in output.splitlines() if "warning:" in line or "jobserver" in line], [])


class Requirements(unittest.TestCase):
    def test_packages_are_named_without_a_version(self):
        """Versioned names (a compiler runtime's -14-) tie make test to one release of the distribution."""
        with open(os.path.join(SOURCE_DIR, "tests", "requirements.sh"), encoding="utf-8") as f:
            packages = re.search(r'^PACKAGES="([^"]*)"', f.read(), re.MULTILINE).group(1).split()
        self.assertIn("libclang-rt-dev", packages)
        self.assertEqual([p for p in packages if re.search(r"-\d+(\.\d+)*(-|$)", p)], [])


if __name__ == "__main__":
    unittest.main()
