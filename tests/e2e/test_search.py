"""F and R on the real binary: a word found and marked in black on cyan, the next occurrence found
by R, and the message for a word found nowhere. Where the word occurs is read from the anthology's
source files, so the test does not depend on entry numbers. Rows and columns are 0-based."""

import glob
import os
import unittest

from terminal import Session

ANTHOLOGY = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "store", "anthology")
WORD = "dance"
NOWHERE = "qxzqj"
BLACK, CYAN = 0, 6  # SGR numbers of the PC's black (0) and cyan (3)


def entries():
    """Every entry's lines as the reader shows them: TABs as eight blanks, the heading without leading blanks or slashes."""
    result = []
    for path in sorted(glob.glob(os.path.join(ANTHOLOGY, "*.txt"))):
        with open(path, encoding="cp437") as f:
            text = f.read()
        for block in text.split("\n%\n"):
            lines = [line.replace("\t", " " * 8) for line in block.strip("\n").split("\n")]
            if lines != [""]:
                lines[0] = lines[0].lstrip(" /")
                result.append(lines)
    return result


def hits(word):
    """(entry number, line) of each line holding the word, letters a to z in either case, in order."""
    folded = word.upper()
    return [(n, line) for n, lines in enumerate(entries(), 1) for line in lines if folded in line.upper()]


class SearchTest(unittest.TestCase):
    def browse(self, session):
        session.wait_for("Esc to exit")
        session.keys("Escape")
        session.wait_for_absence("Esc to exit")
        session.wait_for("Num: 1 ")

    def find(self, session, text):
        session.keys("f")
        session.wait_for("Text to find:")
        session.keys("-l", text)
        session.keys("Enter")
        session.wait_for("<G>lobal or <L>ocal search? G")
        session.keys("Enter")

    def wait_for_entry(self, session, number):
        session.wait_until(lambda: session.screen()[24].startswith(" Num: %d " % number), "entry %d" % number)

    def assert_marked(self, session, line):
        """The line is on screen, the word's cells in black on cyan and the cells around them not."""
        for cells in session.styled_screen()[1:24]:
            shown = "".join(ch for ch, _ in cells)
            if line in shown:
                start = shown.index(line) + line.upper().index(WORD.upper())
                marked = [style for _, style in cells[start:start + len(WORD)]]
                self.assertEqual([(s.fg, s.bg) for s in marked], [(BLACK, CYAN)] * len(WORD), shown)
                for _, style in (cells[start - 1], cells[start + len(WORD)]):
                    self.assertNotEqual(style.bg, CYAN, shown)
                return
        self.fail("%r not on the screen:\n%s" % (line, session.dump()))

    def test_find_marks_the_word_repeat_goes_on_and_a_miss_is_reported(self):
        found = hits(WORD)
        self.assertGreaterEqual(len(found), 2)
        self.assertEqual(hits(NOWHERE), [])
        with Session() as session:
            self.browse(session)
            self.find(session, WORD)
            self.wait_for_entry(session, found[0][0])
            self.assert_marked(session, found[0][1])

            session.keys("r")
            self.wait_for_entry(session, found[1][0])
            self.assert_marked(session, found[1][1])
            entry_screen = session.screen()

            self.find(session, NOWHERE)
            session.wait_for("- Global search unsuccessful -")
            session.wait_for_absence("- Global search unsuccessful -")
            session.wait_until(lambda: session.screen() == entry_screen, "the entry and its bars again")

            session.keys("q")
            self.assertEqual(session.wait_for_exit(), 0)


if __name__ == "__main__":
    unittest.main()
