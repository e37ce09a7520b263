"""The bash completion, loaded into bash and asked as bash asks it: the options are --help's, the numbers after
-c and --category those of --list."""

import os
import re
import shutil
import unittest

from installed import OPTION, SOURCE_DIR, binary, run

COMPLETION = os.path.join(SOURCE_DIR, "packaging", "cordalune.bash")


def complete(*words):
    """COMPREPLY for a command line whose last word is being typed, split into words as bash splits them (an '='
    is a word of its own)."""
    script = ('source "$1"; shift; COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1)); COMP_LINE="$*"; '
              'COMP_POINT=${#COMP_LINE}; complete -p cordalune >/dev/null || exit 3; _cordalune; '
              'printf "%s\\n" "${COMPREPLY[@]}"')
    result = run(["bash", "--norc", "--noprofile", "-c", script, "bash", COMPLETION, "cordalune", *words])
    if result.returncode != 0:
        raise AssertionError(f"bash failed ({result.returncode}): {result.stderr}")
    return sorted(filter(None, result.stdout.split("\n")))


@unittest.skipUnless(shutil.which("bash"), "bash is not installed")
class Completion(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        listing = run([binary(), "--list"]).stdout
        cls.categories = sorted(re.findall(r"^  (\d+) ", listing, re.MULTILINE))
        help_text = run([binary(), "--help"]).stdout
        block = help_text.split("\nOptions:\n", 1)[1].split("\n\n", 1)[0]
        cls.options = sorted({o for line in block.splitlines() for o in OPTION.findall(line.strip().split("  ")[0])})

    def test_options_are_those_of_help(self):
        self.assertEqual(len(self.options), 19)
        self.assertEqual(complete("-"), self.options)
        self.assertEqual(complete("--"), [o for o in self.options if o.startswith("--")])
        self.assertEqual(complete("-r", "--c"), ["--category"])

    def test_category_numbers_after_c_and_category(self):
        self.assertEqual(self.categories, sorted(str(k) for k in range(1, 12)))
        cases = [
            (["-r", "-c", ""], self.categories),
            (["-r", "--category", ""], self.categories),
            (["-r", "--category", "="], self.categories),
            (["-r", "--category", "=", "1"], ["1", "10", "11"]),
            (["-c", "1"], ["1", "10", "11"]),
            (["-r", "-c", "9"], ["9"]),
        ]
        for words, expected in cases:
            with self.subTest(words=words):
                self.assertEqual(complete(*words), expected)

    def test_nothing_to_offer_for_an_entry_number_or_an_operand(self):
        for words in (["-n", ""], ["--entry", "1"], ["-r", ""], ["x"], ["--find", ""], ["--open", ""], ["--open", "=", ""],
                      ["+"]):
            with self.subTest(words=words):
                self.assertEqual(complete(*words), [])


if __name__ == "__main__":
    unittest.main()
