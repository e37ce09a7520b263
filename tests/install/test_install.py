"""cmake --install: into a scratch prefix, each file usable where it lands; into /usr (under DESTDIR), the reader
in games/ as Debian places games, everything else where it was."""

import filecmp
import os
import re
import shutil
import tempfile
import unittest

from installed import (FORTUNE_FILES, GZIP_9N, SOURCE_DIR, build_dir, gunzipped, gzip_header, manual_page, run,
                       strfile_found, version)

# Under the prefix, but for the reader itself.
FILES = ["share/man/man6/cordalune.6.gz", "share/doc/cordalune/README.md", "share/doc/cordalune/copyright",
         "share/doc/cordalune/changelog.gz", "share/bash-completion/completions/cordalune",
         "share/lintian/overrides/cordalune", "share/doc/cordalune/docs/start-screen.png",
         "share/doc/cordalune/docs/entry.png", "share/applications/org.example.cordalune.desktop",
         "share/metainfo/org.example.cordalune.metainfo.xml",
         "share/icons/hicolor/scalable/apps/org.example.cordalune.svg"]


def expected_files():
    """Under the prefix, but for the reader itself: the fortune file too where the build could make it."""
    return FILES + (FORTUNE_FILES if strfile_found() else [])


def installed_files(root):
    return sorted(os.path.relpath(os.path.join(d, f), root) for d, _, files in os.walk(root) for f in files)


class Install(unittest.TestCase):
    def install(self, prefix, destdir=None):
        env = {k: v for k, v in os.environ.items() if k != "DESTDIR"}
        if destdir:
            env["DESTDIR"] = destdir
        result = run(["cmake", "--install", build_dir(), "--prefix", prefix], env=env)
        self.assertEqual(result.returncode, 0, result.stderr)

    def test_install_into_a_prefix(self):
        with tempfile.TemporaryDirectory() as prefix:
            self.install(prefix)
            self.assertEqual(installed_files(prefix), sorted(expected_files() + ["bin/cordalune"]))
            program = os.path.join(prefix, "bin", "cordalune")
            page = os.path.join(prefix, "share", "man", "man6", "cordalune.6.gz")
            doc = os.path.join(prefix, "share", "doc", "cordalune")
            self.assertTrue(os.access(program, os.X_OK))
            self.assertEqual(gzip_header(page), GZIP_9N)
            with open(manual_page(), encoding="utf-8") as f:
                self.assertEqual(gunzipped(page), f.read())
            self.assertTrue(filecmp.cmp(os.path.join(doc, "README.md"), os.path.join(SOURCE_DIR, "README.md"), shallow=False))
            with open(os.path.join(doc, "README.md"), encoding="utf-8") as f:
                images = re.findall(r"!\[[^]]*\]\(([^)]+)\)", f.read())
            self.assertTrue(images)
            for image in images:
                with self.subTest(image=image):
                    self.assertTrue(filecmp.cmp(os.path.join(doc, image), os.path.join(SOURCE_DIR, image), shallow=False))
            with open(os.path.join(SOURCE_DIR, "packaging", "changelog"), encoding="utf-8") as f:
                self.assertEqual(gunzipped(os.path.join(doc, "changelog.gz")), f.read())
            version_shown = run([program, "--version"])
            self.assertEqual((version_shown.returncode, version_shown.stdout.splitlines()[0]), (0, "cordalune " + version()))
            if shutil.which("man"):
                shown = run(["man", "-l", page], env={"MANPAGER": "cat", "MANWIDTH": "80", "PATH": os.environ["PATH"]})
                self.assertEqual(shown.returncode, 0, shown.stderr)
                self.assertIn("CORDALUNE(6)", shown.stdout)
                self.assertIn("EXIT STATUS", shown.stdout)

    def test_into_usr_the_reader_goes_to_games(self):
        for prefix in ("/usr", "/usr/"):
            with self.subTest(prefix=prefix), tempfile.TemporaryDirectory() as destdir:
                self.install(prefix, destdir)
                root = os.path.join(destdir, "usr")
                self.assertEqual(installed_files(root), sorted(expected_files() + ["games/cordalune"]))


if __name__ == "__main__":
    unittest.main()
