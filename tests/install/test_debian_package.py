"""The Debian package: built with CPack from the build directory, its files listed, unpacked into a scratch
root and run from there; its dependencies are those of the binary's shared libraries."""

import glob
import os
import re
import tempfile
import unittest

from installed import build_dir, run

FILES = ["./usr/bin/cordalune", "./usr/share/man/man6/cordalune.6", "./usr/share/doc/cordalune/README.md"]


def package_of(library):
    """The installed package that holds a shared library, tried under both spellings of a merged /usr."""
    real = os.path.realpath(library)
    for path in (library, real, "/usr" + library, re.sub(r"^/usr", "", library), re.sub(r"^/usr", "", real)):
        result = run(["dpkg", "-S", path])
        if result.returncode == 0:
            return result.stdout.split(":", 1)[0]
    return None


class DebianPackage(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.scratch = tempfile.TemporaryDirectory()
        result = run(["cpack", "-G", "DEB", "--config", os.path.join(build_dir(), "CPackConfig.cmake"),
                      "-B", cls.scratch.name])
        if result.returncode != 0:
            raise AssertionError("cpack failed:\n" + result.stdout + result.stderr)
        packages = glob.glob(os.path.join(cls.scratch.name, "cordalune_1.9_*.deb"))
        if len(packages) != 1:
            raise AssertionError(f"expected one package, found {packages}")
        cls.package = packages[0]

    @classmethod
    def tearDownClass(cls):
        cls.scratch.cleanup()

    def field(self, name):
        result = run(["dpkg-deb", "-f", self.package, name])
        self.assertEqual(result.returncode, 0, result.stderr)
        return result.stdout.rstrip("\n")

    def test_control_fields(self):
        self.assertEqual(self.field("Package"), "cordalune")
        self.assertEqual(self.field("Version"), "1.9")
        summary, *paragraph = self.field("Description").split("\n")
        self.assertTrue(summary)
        self.assertGreater(len(paragraph), 1)
        self.assertNotIn(" .", paragraph, "more than one paragraph")
        self.assertTrue(all(len(line) <= 80 for line in paragraph))

    def test_lists_the_installed_files(self):
        result = run(["dpkg-deb", "-c", self.package])
        self.assertEqual(result.returncode, 0, result.stderr)
        listed = [line.split()[-1] for line in result.stdout.splitlines() if not line.startswith("d")]
        self.assertEqual(sorted(listed), sorted(FILES))

    def test_depends_on_the_packages_of_its_shared_libraries(self):
        with tempfile.TemporaryDirectory() as root:
            self.assertEqual(run(["dpkg", "-x", self.package, root]).returncode, 0)
            program = os.path.join(root, "usr", "bin", "cordalune")
            linked = run(["ldd", program])
            libraries = re.findall(r"=> (/\S+)", linked.stdout)
        depends = {re.split(r"[ (]", d.strip())[0] for d in self.field("Depends").split(",") if d.strip()}
        needed = {package_of(lib) for lib in libraries}
        self.assertNotIn(None, needed, libraries)
        self.assertEqual(needed - depends, set(), f"linked to {libraries}")
        if libraries:
            self.assertIn("libc6", depends)

    def test_runs_from_a_scratch_root(self):
        with tempfile.TemporaryDirectory() as root:
            self.assertEqual(run(["dpkg", "-x", self.package, root]).returncode, 0)
            result = run([os.path.join(root, "usr", "bin", "cordalune"), "--version"])
            self.assertEqual((result.returncode, result.stderr), (0, ""))
            self.assertEqual(result.stdout.splitlines()[0], "cordalune 1.9")
            listing = run([os.path.join(root, "usr", "bin", "cordalune"), "-n", "1"])
            self.assertEqual(listing.stdout.splitlines()[0], "Inventory of a Sleeping Face")


if __name__ == "__main__":
    unittest.main()
