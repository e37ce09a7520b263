"""The reader's keys are listed in three places besides the information panel's fixed text: the README's table,
--help and the manual page's Browsing keys. Each names exactly the keys of the one table here, the keys the
command loop acts on."""

import os
import re
import unittest

from installed import SOURCE_DIR, binary, manual_page, run

COMMAND_KEYS = {"PgDn", "Down", "Space", "PgUp", "Up", "Home", "End", "M", "G", "F", "R", "P", "T", "I", "Esc", "Q"}
# Keys the terminal acts on rather than the command loop; the manual page alone describes them.
TERMINAL_KEYS = {"Ctrl+C", "Ctrl+Z"}

KEY = re.compile(r"Ctrl\+[A-Z]|PgDn|PgUp|Down|Up|Space|Home|End|Esc|Enter|\b[A-Z]\b")


def keys_in(text):
    return set(KEY.findall(text))


def readme_keys():
    with open(os.path.join(SOURCE_DIR, "README.md"), encoding="utf-8") as f:
        table = f.read().split("| Key | What it does |", 1)[1].split("\n\n", 1)[0]
    return set().union(*(keys_in(row.split("|")[1]) for row in table.splitlines()[2:]))


def help_keys():
    """The block's descriptions are lower case, so every key-like word in it is a key."""
    text = run([binary(), "--help"]).stdout
    return keys_in(text.split("Keys in the reader:\n", 1)[1].split("\n\n", 1)[0])


def manual_keys():
    with open(manual_page(), encoding="utf-8") as f:
        source = f.read()
    browsing = source.split(".SS Browsing\n", 1)[1].split("\n.SS ", 1)[0].splitlines()
    terms = [browsing[i + 1] for i, line in enumerate(browsing[:-1]) if line == ".TP"]
    return set().union(*(keys_in(re.sub(r'^\.B[IR]*\s+|"', "", term)) for term in terms))


class KeyLists(unittest.TestCase):
    def test_the_reading_picks_out_keys(self):
        self.assertEqual(keys_in("PgDn, Down, Space / PgUp, Up   next"), {"PgDn", "Down", "Space", "PgUp", "Up"})
        self.assertEqual(keys_in("Esc  quit after asking, Q  quit at once"), {"Esc", "Q"})

    def test_every_list_names_the_command_keys(self):
        for name, found, expected in [("README.md", readme_keys(), COMMAND_KEYS),
                                      ("--help", help_keys(), COMMAND_KEYS),
                                      ("the manual page", manual_keys(), COMMAND_KEYS | TERMINAL_KEYS)]:
            with self.subTest(name):
                self.assertEqual(found, expected)


if __name__ == "__main__":
    unittest.main()
