"""The fortune file the build makes from --fortune and strfile, read back by fortune itself: every entry as
-n prints it, and the index pointing at each of them."""

import os
import shutil
import struct
import tempfile
import unittest

from installed import SOURCE_DIR, binary, build_dir, run, strfile_found

FORTUNE = shutil.which("fortune", path=os.environ.get("PATH", "") + os.pathsep + "/usr/games")
FILE = os.path.join(build_dir(), "fortunes", "cordalune")


def entries():
    count = int(run([binary(), "--list"]).stdout.splitlines()[-1].split()[1].split("-")[1])
    return [run([binary(), "-n", str(n)]).stdout for n in range(1, count + 1)]


@unittest.skipUnless(strfile_found(), "strfile is not installed (fortune-mod): the build made no fortune file")
class FortuneFile(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.entries = entries()

    def test_the_index_points_at_every_entry(self):
        """strfile's header (version, count, longest, shortest, flags, delimiter) and one offset per entry and
        one past the last, each in network order."""
        with open(FILE + ".dat", "rb") as f:
            index = f.read()
        with open(FILE, "rb") as f:
            text = f.read()
        version, count, longest, shortest, flags = struct.unpack(">5I", index[:20])
        self.assertEqual((count, index[20:21]), (len(self.entries), b"%"))
        offsets = struct.unpack(">%dI" % (count + 1), index[24:24 + 4 * (count + 1)])
        for n, entry in enumerate(self.entries):
            with self.subTest(entry=n + 1):
                # Each string runs from its offset to the delimiter line that ends it.
                self.assertEqual(text[offsets[n]:offsets[n + 1] - 2].decode(), entry)
        self.assertEqual(offsets[-1], len(text))

    @unittest.skipUnless(FORTUNE, "fortune is not installed (fortune-mod)")
    def test_fortune_reads_every_entry_back_as_n_prints_it(self):
        # -m with an empty pattern: every entry, each followed by a line "%"; the file's name on stderr. (Its
        # exit status says nothing here: fortune-mod gives 1 once it has printed a match.)
        every = run([FORTUNE, "-m", "", FILE])
        self.assertEqual(every.stderr, "(%s)\n%%\n" % FILE)
        self.assertEqual(every.stdout, "".join(entry + "%\n" for entry in self.entries))
        # And one at random, through the index.
        for _ in range(5):
            picked = run([FORTUNE, FILE])
            self.assertEqual(picked.returncode, 0, picked.stderr)
            self.assertIn(picked.stdout, self.entries)


class WithoutStrfile(unittest.TestCase):
    def test_the_build_goes_on_and_says_so(self):
        # An empty STRFILE is taken as found nowhere, and not looked for again.
        with tempfile.TemporaryDirectory() as scratch:
            result = run(["cmake", "-S", SOURCE_DIR, "-B", scratch, "-DSTRFILE=", "-DCORDALUNE_TESTS=OFF",
                          "-DCORDALUNE_BENCHMARKS=OFF"])
            self.assertEqual(result.returncode, 0, result.stderr)
            self.assertIn("strfile not found (Debian's fortune-mod): the fortune file is neither built nor installed",
                          result.stdout)
            with open(os.path.join(scratch, "cmake_install.cmake"), encoding="utf-8") as f:
                self.assertNotIn("games/fortunes", f.read())


if __name__ == "__main__":
    unittest.main()
