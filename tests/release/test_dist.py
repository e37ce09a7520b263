"""make dist: the release tarball of the commit checked out. Two clones, made under different umasks and time
zones, give the same bytes; it holds the tracked files but those marked export-ignore, under cordalune-<version>/;
unpacked on its own, without a repository, it builds and passes make test (that takes a minute or two, so it
runs in CI, CI=true, or with CORDALUNE_SLOW_TESTS=1)."""

import os
import re
import shutil
import subprocess
import tarfile
import tempfile
import unittest

SOURCE_DIR = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
SLOW = os.environ.get("CI") == "true" or os.environ.get("CORDALUNE_SLOW_TESTS") == "1"
IN_A_CLONE = shutil.which("git") is not None and subprocess.run(
    ["git", "-C", SOURCE_DIR, "rev-parse", "--show-toplevel"], capture_output=True).returncode == 0


def run(args, timeout=120, **kwargs):
    return subprocess.run(args, capture_output=True, text=True, timeout=timeout, stdin=subprocess.DEVNULL, **kwargs)


def version():
    with open(os.path.join(SOURCE_DIR, "CMakeLists.txt"), encoding="utf-8") as f:
        return re.search(r"^project\(cordalune VERSION ([0-9.]+)", f.read(), re.MULTILINE).group(1)


def make_env(**extra):
    env = {k: v for k, v in os.environ.items() if k not in ("MAKEFLAGS", "MFLAGS", "MAKELEVEL")}
    env.update(extra)
    return env


def make_dist(scratch, name, umask, zone):
    """A fresh clone of the commit checked out, and its make dist under the given umask and time zone."""
    clone = os.path.join(scratch, name)
    cloned = run(["git", "clone", "-q", "--no-hardlinks", SOURCE_DIR, clone])
    if cloned.returncode != 0:
        raise AssertionError(cloned.stderr)
    result = run(["sh", "-c", f"umask {umask} && make --no-print-directory dist"], cwd=clone, env=make_env(TZ=zone))
    if result.returncode != 0:
        raise AssertionError(result.stdout + result.stderr)
    return os.path.join(clone, f"cordalune-{version()}.tar.gz")


@unittest.skipUnless(IN_A_CLONE, "not in a git clone: make dist is not checked")
class Dist(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.scratch = tempfile.TemporaryDirectory()
        cls.tarball = make_dist(cls.scratch.name, "one", "022", "UTC")

    @classmethod
    def tearDownClass(cls):
        cls.scratch.cleanup()

    def test_the_same_commit_gives_the_same_bytes(self):
        other = make_dist(self.scratch.name, os.path.join("elsewhere", "two"), "077", "Pacific/Auckland")
        with open(self.tarball, "rb") as a, open(other, "rb") as b:
            self.assertTrue(a.read() == b.read(), "the tarballs differ")

    def test_holds_the_tracked_files_but_those_left_out(self):
        clone = os.path.dirname(self.tarball)
        tracked = run(["git", "-C", clone, "ls-files"]).stdout.split()
        left_out = {p for p in tracked if p.startswith((".ci/", ".git"))}
        prefix = f"cordalune-{version()}/"
        with tarfile.open(self.tarball) as tar:
            members = tar.getmembers()
        files = sorted(m.name[len(prefix):] for m in members if not m.isdir() and m.name.startswith(prefix))
        self.assertEqual(files, sorted(set(tracked) - left_out))
        outside = [m.name for m in members if not m.name.startswith(prefix)]
        self.assertEqual(outside, [prefix.rstrip("/")])
        self.assertIn("packaging/debian/control", files)
        self.assertEqual({(m.uid, m.gid) for m in members}, {(0, 0)})

    @unittest.skipUnless(SLOW, "make test from the unpacked tarball takes a minute or two: only in CI (CI=true) or "
                               "with CORDALUNE_SLOW_TESTS=1")
    def test_unpacked_alone_it_builds_and_passes_make_test(self):
        with tempfile.TemporaryDirectory() as where:
            with tarfile.open(self.tarball) as tar:
                tar.extractall(where)
            tree = os.path.join(where, f"cordalune-{version()}")
            self.assertFalse(os.path.exists(os.path.join(tree, ".git")))
            result = run(["make", "--no-print-directory", "test", "JOBS=" + os.environ.get("JOBS", "4")], cwd=tree,
                         timeout=1200, env=make_env())
            self.assertEqual(result.returncode, 0, result.stdout[-6000:] + result.stderr[-4000:])
            self.assertRegex(result.stdout, r"100% tests passed")


if __name__ == "__main__":
    unittest.main()
