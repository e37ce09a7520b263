"""Reproducible bytes: the tree copied to two directories of different paths, each built and packed with
CPack as `make package` does, must give the same package, byte for byte. Two builds of the reader take a
while, so this runs in CI (CI=true) or when CORDALUNE_SLOW_TESTS=1 asks for it."""

import os
import shutil
import subprocess
import tempfile
import unittest

SOURCE_DIR = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
SLOW = os.environ.get("CI") == "true" or os.environ.get("CORDALUNE_SLOW_TESTS") == "1"


def run(args, **kwargs):
    return subprocess.run(args, capture_output=True, text=True, timeout=600, stdin=subprocess.DEVNULL, **kwargs)


def copy_tree(destination):
    """The sources as a checkout has them: no build directory, no repository."""
    ignored = shutil.ignore_patterns(".git", "build", "build-*", "__pycache__")
    shutil.copytree(SOURCE_DIR, destination, ignore=ignored, symlinks=True)


def build_id(binary):
    notes = run(["readelf", "--notes", binary]).stdout
    return next((line.split()[-1] for line in notes.splitlines() if "Build ID" in line), None)


@unittest.skipUnless(SLOW and shutil.which("dpkg-deb"), "builds the package twice: only in CI (CI=true) or with "
                                                        "CORDALUNE_SLOW_TESTS=1, and where dpkg-deb is installed")
class Reproducible(unittest.TestCase):
    def test_two_directories_build_the_same_package(self):
        env = {k: v for k, v in os.environ.items() if k not in ("SOURCE_DATE_EPOCH", "MAKEFLAGS", "MFLAGS")}
        with tempfile.TemporaryDirectory() as scratch:
            packages, ids = [], []
            for where in ("a", os.path.join("second", "checkout")):
                tree = os.path.join(scratch, where, "cordalune")
                copy_tree(tree)
                build = os.path.join(tree, "build")
                for step in (["cmake", "-S", tree, "-B", build, "-DCMAKE_BUILD_TYPE=RelWithDebInfo",
                              "-DCORDALUNE_TESTS=OFF", "-DCORDALUNE_BENCHMARKS=OFF"],
                             ["cmake", "--build", build, "-j", "4", "--target", "cordalune", "packaged_files"],
                             ["cpack", "-G", "DEB", "--config", os.path.join(build, "CPackConfig.cmake"), "-B",
                              os.path.join(tree, "out")]):
                    result = run(step, env=env)
                    self.assertEqual(result.returncode, 0, " ".join(step) + "\n" + result.stdout + result.stderr)
                ids.append(build_id(os.path.join(build, "cordalune")))
                found = [f for f in os.listdir(os.path.join(tree, "out")) if f.endswith(".deb")]
                self.assertEqual(len(found), 1, found)
                with open(os.path.join(tree, "out", found[0]), "rb") as f:
                    packages.append(f.read())
            self.assertIsNotNone(ids[0])
            self.assertEqual(ids[0], ids[1], "the build IDs differ")
            self.assertTrue(packages[0] == packages[1], "the packages differ")


if __name__ == "__main__":
    unittest.main()
