"""cmake --install into a scratch prefix: the binary, the manual page and the README, each usable where it lands."""

import filecmp
import os
import shutil
import tempfile
import unittest

from installed import SOURCE_DIR, build_dir, manual_page, run, version


class Install(unittest.TestCase):
    def test_install_into_a_prefix(self):
        with tempfile.TemporaryDirectory() as prefix:
            result = run(["cmake", "--install", build_dir(), "--prefix", prefix])
            self.assertEqual(result.returncode, 0, result.stderr)
            program = os.path.join(prefix, "bin", "cordalune")
            page = os.path.join(prefix, "share", "man", "man6", "cordalune.6")
            readme = os.path.join(prefix, "share", "doc", "cordalune", "README.md")
            self.assertTrue(os.access(program, os.X_OK))
            self.assertTrue(filecmp.cmp(page, manual_page(), shallow=False))
            self.assertTrue(filecmp.cmp(readme, os.path.join(SOURCE_DIR, "README.md"), shallow=False))
            shown = run([program, "--version"])
            self.assertEqual((shown.returncode, shown.stdout.splitlines()[0]), (0, "cordalune " + version()))
            if shutil.which("man"):
                shown = run(["man", "-l", page], env={"MANPAGER": "cat", "MANWIDTH": "80", "PATH": os.environ["PATH"]})
                self.assertEqual(shown.returncode, 0, shown.stderr)
                self.assertIn("CORDALUNE(6)", shown.stdout)
                self.assertIn("EXIT STATUS", shown.stdout)


if __name__ == "__main__":
    unittest.main()
