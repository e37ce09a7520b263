"""The Debian package: built with CPack from the build directory into a scratch directory, its files listed,
unpacked into a scratch root and run from there, checked by lintian where it is installed; in CI, as root,
installed, run and removed again. Its dependencies are those of the binary's shared libraries."""

import glob
import os
import re
import shutil
import tempfile
import unittest

from installed import FORTUNE_FILES, GZIP_9N, SOURCE_DIR, build_dir, gunzipped, gzip_header, run, strfile_found, version

PROGRAM = "./usr/games/cordalune"
FILES = [PROGRAM, "./usr/share/man/man6/cordalune.6.gz", "./usr/share/doc/cordalune/README.md",
         "./usr/share/doc/cordalune/copyright", "./usr/share/doc/cordalune/changelog.gz",
         "./usr/share/bash-completion/completions/cordalune", "./usr/share/lintian/overrides/cordalune",
         "./usr/share/doc/cordalune/docs/start-screen.png", "./usr/share/doc/cordalune/docs/entry.png",
         "./usr/share/applications/org.example.cordalune.desktop",
         "./usr/share/metainfo/org.example.cordalune.metainfo.xml",
         "./usr/share/icons/hicolor/scalable/apps/org.example.cordalune.svg"]


def package_of(library):
    """The installed package that holds a shared library, tried under both spellings of a merged /usr."""
    real = os.path.realpath(library)
    for path in (library, real, "/usr" + library, re.sub(r"^/usr", "", library), re.sub(r"^/usr", "", real)):
        result = run(["dpkg", "-S", path])
        if result.returncode == 0:
            return result.stdout.split(":", 1)[0]
    return None


def paragraphs(text):
    """The paragraphs of a control-style file, each a dict of its fields, continuation lines kept with their
    leading blank."""
    found = []
    for block in re.split(r"\n\s*\n", text.strip("\n")):
        fields, name = {}, None
        for line in block.split("\n"):
            if line.startswith((" ", "\t")):
                fields[name] += "\n" + line
            else:
                name, _, value = line.partition(":")
                fields[name] = value.strip()
        found.append(fields)
    return found


def licence_text(field):
    """A License field's text as the licence reads: the first line is its name, " ." an empty line."""
    lines = field.split("\n")[1:]
    return "\n".join("" if line == " ." else line[1:] for line in lines) + "\n"


def installing_allowed():
    """Installing into the system is for CI (or when asked), as root, and never over a cordalune already there."""
    wanted = os.environ.get("CI") == "true" or os.environ.get("CORDALUNE_INSTALL_PACKAGE") == "1"
    return wanted and os.geteuid() == 0 and run(["dpkg-query", "-W", "cordalune"]).returncode != 0


class DebianPackage(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.scratch = tempfile.TemporaryDirectory()
        result = run(["cpack", "-G", "DEB", "--config", os.path.join(build_dir(), "CPackConfig.cmake"),
                      "-B", cls.scratch.name])
        if result.returncode != 0:
            raise AssertionError("cpack failed:\n" + result.stdout + result.stderr)
        packages = glob.glob(os.path.join(cls.scratch.name, f"cordalune_{version()}_*.deb"))
        if len(packages) != 1:
            raise AssertionError(f"expected one package, found {packages}")
        cls.package = packages[0]
        cls.root = os.path.join(cls.scratch.name, "root")
        if run(["dpkg", "-x", cls.package, cls.root]).returncode != 0:
            raise AssertionError("dpkg -x failed")

    @classmethod
    def tearDownClass(cls):
        cls.scratch.cleanup()

    def field(self, name):
        result = run(["dpkg-deb", "-f", self.package, name])
        self.assertEqual(result.returncode, 0, result.stderr)
        return result.stdout.rstrip("\n")

    def unpacked(self, path):
        return os.path.join(self.root, path)

    def test_control_fields(self):
        self.assertEqual(self.field("Package"), "cordalune")
        self.assertEqual(self.field("Version"), version())
        self.assertEqual(self.field("Section"), "games")
        self.assertRegex(self.field("Maintainer"), r"^Cordalune .* <[^@ ]+@[^@ ]+\.[a-z]+>$")
        summary, *paragraph = self.field("Description").split("\n")
        self.assertTrue(summary)
        self.assertGreater(len(paragraph), 1)
        self.assertNotIn(" .", paragraph, "more than one paragraph")
        self.assertTrue(all(len(line) <= 80 for line in paragraph))

    def test_lists_the_installed_files(self):
        result = run(["dpkg-deb", "-c", self.package])
        self.assertEqual(result.returncode, 0, result.stderr)
        listed = [line.split()[-1] for line in result.stdout.splitlines() if not line.startswith("d")]
        fortunes = ["./usr/" + path for path in FORTUNE_FILES] if strfile_found() else []
        self.assertEqual(sorted(listed), sorted(FILES + fortunes))

    def test_depends_on_the_packages_of_its_shared_libraries(self):
        linked = run(["ldd", self.unpacked(PROGRAM)])
        libraries = re.findall(r"=> (/\S+)", linked.stdout)
        depends = {re.split(r"[ (]", d.strip())[0] for d in self.field("Depends").split(",") if d.strip()}
        needed = {package_of(lib) for lib in libraries}
        self.assertNotIn(None, needed, libraries)
        self.assertEqual(needed - depends, set(), f"linked to {libraries}")
        if libraries:
            self.assertIn("libc6", depends)

    def test_the_reader_is_hardened(self):
        """What the hardening flags leave in the binary: bound at start, read-only relocations, position-independent,
        the stack protector's and the fortified functions' calls."""
        dynamic = run(["readelf", "--dynamic", "--program-headers", "--dyn-syms", "--wide", self.unpacked(PROGRAM)])
        self.assertEqual(dynamic.returncode, 0, dynamic.stderr)
        self.assertRegex(dynamic.stdout, r"\(FLAGS_1\)\s+Flags:.*\bNOW\b.*\bPIE\b")
        self.assertIn("GNU_RELRO", dynamic.stdout)
        self.assertIn("__stack_chk_fail", dynamic.stdout)
        self.assertRegex(dynamic.stdout, r"__\w+_chk@")

    def test_runs_from_a_scratch_root(self):
        result = run([self.unpacked(PROGRAM), "--version"])
        self.assertEqual((result.returncode, result.stderr), (0, ""))
        self.assertEqual(result.stdout.splitlines()[0], "cordalune " + version())
        listing = run([self.unpacked(PROGRAM), "-n", "1"])
        self.assertEqual(listing.stdout.splitlines()[0], "Inventory of a Sleeping Face")

    def test_compressed_as_debian_wants(self):
        for path in ("usr/share/man/man6/cordalune.6.gz", "usr/share/doc/cordalune/changelog.gz"):
            with self.subTest(path=path):
                self.assertEqual(gzip_header(self.unpacked(path)), GZIP_9N)

    def test_changelog_names_this_version(self):
        with tempfile.NamedTemporaryFile("w", suffix="changelog") as changelog:
            changelog.write(gunzipped(self.unpacked("usr/share/doc/cordalune/changelog.gz")))
            changelog.flush()
            parsed = run(["dpkg-parsechangelog", "-l", changelog.name, "-S", "Version"])
        self.assertEqual((parsed.returncode, parsed.stdout.strip()), (0, version()), parsed.stderr)

    def test_copyright_is_machine_readable_with_both_licences_in_full(self):
        with open(self.unpacked("usr/share/doc/cordalune/copyright"), encoding="utf-8") as f:
            header, *rest = paragraphs(f.read())
        self.assertEqual(header["Format"], "https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/")
        files = {p["Files"]: (p["Copyright"], p["License"]) for p in rest if "Files" in p}
        self.assertEqual(files, {"*": ("2026 the Cordalune authors", "Expat"),
                                 "store/anthology/*": ("2026 the Cordalune authors", "CC-BY-4.0")})
        licences = {p["License"].split("\n")[0]: licence_text(p["License"]) for p in rest if "Files" not in p}
        with open(os.path.join(SOURCE_DIR, "LICENSE"), encoding="utf-8") as f:
            mit = f.read()
        with open(os.path.join(SOURCE_DIR, "LICENSES", "CC-BY-4.0.txt"), encoding="utf-8") as f:
            cc_by = f.read()
        self.assertEqual(set(licences), {"Expat", "CC-BY-4.0"})
        self.assertEqual(licences["Expat"], mit[mit.index("Permission is hereby granted"):])
        self.assertEqual(licences["CC-BY-4.0"], cc_by)

    @unittest.skipUnless(shutil.which("lintian"), "lintian is not installed")
    def test_lintian_finds_no_error_and_no_warning(self):
        result = run(["lintian", "-EvIL", "+pedantic", "--fail-on", "error,warning", self.package])
        complaints = [line for line in result.stdout.splitlines() if line.startswith(("E: ", "W: "))]
        self.assertEqual((result.returncode, complaints), (0, []), result.stdout + result.stderr)

    @unittest.skipUnless(installing_allowed(), "installs into the system only in CI (CI=true), as root, where no "
                                               "cordalune is installed; CORDALUNE_INSTALL_PACKAGE=1 asks for it")
    def test_installs_runs_shows_its_page_and_leaves_nothing_behind(self):
        listed = run(["dpkg-deb", "-c", self.package]).stdout.splitlines()
        files = ["/" + line.split()[-1][2:] for line in listed if not line.startswith("d")]
        installed = run(["dpkg", "-i", self.package])
        try:
            self.assertEqual(installed.returncode, 0, installed.stdout + installed.stderr)
            shown = run(["/usr/games/cordalune", "--version"])
            self.assertEqual((shown.returncode, shown.stdout.splitlines()[0]), (0, "cordalune " + version()))
            page = run(["man", "-w", "cordalune"], env={"PATH": "/usr/local/bin:/usr/bin:/bin:/usr/games"})
            self.assertEqual((page.returncode, page.stdout.strip()), (0, "/usr/share/man/man6/cordalune.6.gz"))
            if strfile_found() and shutil.which("fortune", path="/usr/games:/usr/bin"):
                told = run([shutil.which("fortune", path="/usr/games:/usr/bin"), "cordalune"])
                self.assertEqual(told.returncode, 0, told.stderr)
                self.assertIn(told.stdout, run(["/usr/games/cordalune", "--fortune"]).stdout.split("%\n"))
        finally:
            purged = run(["dpkg", "--purge", "cordalune"])
        self.assertEqual(purged.returncode, 0, purged.stdout + purged.stderr)
        self.assertNotEqual(run(["dpkg-query", "-W", "cordalune"]).returncode, 0, "still known to dpkg")
        self.assertEqual([f for f in files + ["/usr/share/doc/cordalune"] if os.path.lexists(f)], [])


if __name__ == "__main__":
    unittest.main()
