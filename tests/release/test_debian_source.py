"""The Debian source package in packaging/debian/, as a distribution uses it: from the release tarball, with
debian/ copied in, dpkg-buildpackage -us -uc builds the package and its -dbgsym package; lintian -EvIL +pedantic
finds no error or warning on the .changes (source and binaries); and, installed, the package passes its own
autopkgtest (debian/tests/installed-reader, run as root on this machine rather than through autopkgtest's
runner). The build and lintian take a while and the test installs into the system, so they run in CI (CI=true)
or when CORDALUNE_SLOW_TESTS=1 asks; what the tree must agree on is checked everywhere."""

import glob
import os
import re
import shutil
import subprocess
import tarfile
import tempfile
import unittest

SOURCE_DIR = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
DEBIAN = os.path.join(SOURCE_DIR, "packaging", "debian")
SLOW = os.environ.get("CI") == "true" or os.environ.get("CORDALUNE_SLOW_TESTS") == "1"
IN_A_CLONE = shutil.which("git") is not None and subprocess.run(
    ["git", "-C", SOURCE_DIR, "rev-parse", "--show-toplevel"], capture_output=True).returncode == 0
TOOLS = ["dpkg-buildpackage", "dh", "lintian"]
MISSING = [tool for tool in TOOLS if not shutil.which(tool)]


def run(args, timeout=600, **kwargs):
    return subprocess.run(args, capture_output=True, text=True, timeout=timeout, stdin=subprocess.DEVNULL, **kwargs)


def version():
    with open(os.path.join(SOURCE_DIR, "CMakeLists.txt"), encoding="utf-8") as f:
        return re.search(r"^project\(cordalune VERSION ([0-9.]+)", f.read(), re.MULTILINE).group(1)


def environment():
    return {k: v for k, v in os.environ.items() if k not in ("MAKEFLAGS", "MFLAGS", "MAKELEVEL", "DESTDIR")}


class SourceTree(unittest.TestCase):
    def test_the_debian_version_is_the_projects(self):
        with open(os.path.join(DEBIAN, "changelog"), encoding="utf-8") as f:
            first = f.readline()
        self.assertRegex(first, r"^cordalune \(%s-\d+\) " % re.escape(version()))

    def test_the_copyright_is_the_packages_with_the_packaging_added(self):
        """debian/copyright must be a file of its own; it says what the upstream package's generated one says."""
        with tempfile.TemporaryDirectory() as scratch:
            generated = os.path.join(scratch, "copyright")
            result = run(["cmake", "-DSOURCE_DIR=" + SOURCE_DIR, "-DCONTACT=Cordalune authors <cordalune@example.org>",
                          "-DOUTPUT=" + generated, "-P", os.path.join(SOURCE_DIR, "packaging", "copyright.cmake")])
            self.assertEqual(result.returncode, 0, result.stderr)
            with open(generated, encoding="utf-8") as f:
                upstream = f.read()
        with open(os.path.join(DEBIAN, "copyright"), encoding="utf-8") as f:
            debian = f.read()
        packaging = "Files: debian/*\nCopyright: 2026 the Cordalune authors\nLicense: Expat\n\n"
        self.assertIn(packaging, debian)
        self.assertEqual(debian.replace(packaging, ""), upstream)


@unittest.skipUnless(SLOW, "dpkg-buildpackage and lintian from the tarball take a while: only in CI (CI=true) or "
                           "with CORDALUNE_SLOW_TESTS=1")
@unittest.skipIf(MISSING, "not installed: " + " ".join(MISSING) + " (debhelper, dpkg-dev, lintian)")
@unittest.skipUnless(IN_A_CLONE, "not in a git clone: no release tarball to build from")
class BuiltFromTheTarball(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.scratch = tempfile.TemporaryDirectory()
        where = cls.scratch.name
        clone = os.path.join(where, "clone")
        for step, cwd in ((["git", "clone", "-q", SOURCE_DIR, clone], where), (["make", "-s", "dist"], clone)):
            result = run(step, cwd=cwd, env=environment())
            if result.returncode != 0:
                raise AssertionError(" ".join(step) + "\n" + result.stdout + result.stderr)
        tarball = os.path.join(where, f"cordalune_{version()}.orig.tar.gz")
        shutil.copy(os.path.join(clone, f"cordalune-{version()}.tar.gz"), tarball)
        with tarfile.open(tarball) as tar:
            tar.extractall(where)
        tree = os.path.join(where, f"cordalune-{version()}")
        shutil.copytree(os.path.join(tree, "packaging", "debian"), os.path.join(tree, "debian"))
        env = environment()
        env["DEB_BUILD_OPTIONS"] = "parallel=4"
        built = run(["dpkg-buildpackage", "-us", "-uc"], cwd=tree, env=env)
        if built.returncode != 0:
            raise AssertionError("dpkg-buildpackage failed:\n" + built.stdout[-6000:] + built.stderr[-4000:])
        cls.changes = glob.glob(os.path.join(where, "*.changes"))
        cls.debs = sorted(os.path.basename(p) for p in glob.glob(os.path.join(where, "*.deb")))
        cls.tree = tree

    @classmethod
    def tearDownClass(cls):
        cls.scratch.cleanup()

    def deb(self, name):
        return os.path.join(self.scratch.name, next(d for d in self.debs if d.startswith(name + "_")))

    def test_builds_the_package_and_its_debug_symbols(self):
        self.assertEqual(len(self.changes), 1, self.changes)
        self.assertEqual({re.sub(r"_.*", "", d) for d in self.debs}, {"cordalune", "cordalune-dbgsym"})
        root = os.path.join(self.scratch.name, "root")
        self.assertEqual(run(["dpkg", "-x", self.deb("cordalune"), root]).returncode, 0)
        reader = os.path.join(root, "usr", "games", "cordalune")
        needed = re.findall(r"\(NEEDED\)\s+Shared library: \[([^]]+)\]", run(["readelf", "--dynamic", reader]).stdout)
        self.assertIn("libstdc++.so.6", needed, "the Debian build uses the shared C++ runtime")
        for path in ("usr/share/applications/org.example.cordalune.desktop",
                     "usr/share/metainfo/org.example.cordalune.metainfo.xml", "usr/share/man/man6/cordalune.6.gz"):
            with self.subTest(path=path):
                self.assertTrue(os.path.isfile(os.path.join(root, path)))
        if shutil.which("hardening-check"):
            checked = run(["hardening-check", "--nocfprotection", reader])
            self.assertEqual(checked.returncode, 0, checked.stdout + checked.stderr)

    def test_lintian_finds_no_error_and_no_warning_on_the_changes(self):
        result = run(["lintian", "-EvIL", "+pedantic", "--fail-on", "error,warning", self.changes[0]])
        complaints = [line for line in result.stdout.splitlines() if line.startswith(("E: ", "W: "))]
        self.assertEqual((result.returncode, complaints), (0, []), result.stdout + result.stderr)

    @unittest.skipUnless(os.geteuid() == 0 and run(["dpkg-query", "-W", "cordalune"]).returncode != 0,
                         "installs the package: only as root where no cordalune is installed")
    def test_installed_it_passes_its_autopkgtest(self):
        installed = run(["dpkg", "-i", self.deb("cordalune")])
        try:
            self.assertEqual(installed.returncode, 0, installed.stdout + installed.stderr)
            script = os.path.join(self.tree, "debian", "tests", "installed-reader")
            result = run([script], cwd=self.tree, env={"PATH": "/usr/bin:/bin", "HOME": self.scratch.name})
            self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
            self.assertIn("ok: the reader in a pseudo-terminal", result.stdout)
        finally:
            purged = run(["dpkg", "--purge", "cordalune"])
        self.assertEqual(purged.returncode, 0, purged.stdout + purged.stderr)


if __name__ == "__main__":
    unittest.main()
