"""Keys end to end under each terminal type the pane may claim: modified function keys, Ctrl and Alt
with the grey keys, and the keypad, chosen where their effect on the reader shows. The browser
upper-cases scan codes as it does characters, so Ctrl+F10 (67h) acts as Home (47h), Alt+F10 (71h) as
PgDn (51h), Alt+F1 (68h) as Up (48h); at the quit question Shift+F6 (59h) and Alt+2 (79h) answer Y,
Alt+F7 (6Eh) answers N. Rows are 0-based as tmux gives them; row 24 holds the entry number."""

import unittest

from terminal import Session

TITLE = "- Cordalune (v1.9) -"
QUESTION = "Quit? (Y/N) Y"
TERMINAL_TYPES = ["tmux-256color", "xterm-256color", "screen-256color", "xterm", "putty", "vt100"]

# (keys sent at once, the entry shown after them). A key with no effect of its own is followed by one
# that has, so that the check waits until both were read.
BROWSING = [
    (["End"], 312),
    (["C-F10"], 1),
    (["M-F10"], 2),
    (["M-F1"], 1),
    (["C-Right", "End"], 312),  # Ctrl+Right once read as Esc and opened the quit question
    (["KP1", "Home"], 1),  # keypad 1 once read as Alt+O and q, and quit
    (["g", "3", "KP0", "KPEnter"], 30),  # keypad 0 once read as F9 where terminfo names it
    (["g", "KP1", "KP7", "KP4", "KPEnter"], 174),  # putty's 1 once read as Home, vt100's 4 as F5
]


def at_entry(s, number):
    return s.screen()[24].startswith(" Num: %d " % number)


class KeysUnderEachTerminalType(unittest.TestCase):
    def test_keys_act_as_on_the_pc(self):
        for term in TERMINAL_TYPES:
            with self.subTest(term), Session(term=term) as s:
                s.wait_for(TITLE)
                s.keys("Escape")
                s.wait_for_absence(TITLE)
                for keys, number in BROWSING:
                    s.keys(*keys)
                    s.wait_until(lambda: at_entry(s, number), "%s to show entry %d" % (" ".join(keys), number))
                    self.assertNotIn(QUESTION, "\n".join(s.screen()), keys)
                    self.assertTrue(s.running(), keys)
                s.keys("Escape")
                s.wait_for(QUESTION)
                s.keys("M-F7")
                s.wait_for_absence("Quit?")
                self.assertTrue(s.running())
                s.keys("Escape")
                s.wait_for(QUESTION)
                s.keys("S-F6")
                self.assertEqual(s.wait_for_exit(), 0)

    def test_keys_at_the_size_notice_are_thrown_away(self):
        for term in TERMINAL_TYPES:
            with self.subTest(term), Session(term=term) as s:
                s.wait_for(TITLE)
                before = s.screen()
                s.resize(80, 23)
                s.wait_for("needs 80 x 24")
                s.keys("Escape", "Escape", "Enter")  # would close the menu, ask to quit and say yes
                # Keys sent before a resize are read by the time its notice shows.
                s.resize(80, 22)
                s.wait_for("80 x 22")
                s.resize(80, 25)
                s.wait_until(lambda: s.screen() == before, "the page as before the notice")
                self.assertTrue(s.running())
                s.keys("Escape")
                s.wait_for_absence(TITLE)
                s.keys("Escape")
                s.wait_for(QUESTION)
                s.keys("M-2")
                self.assertEqual(s.wait_for_exit(), 0)


class Pastes(unittest.TestCase):
    def test_a_paste_types_into_a_field_and_does_nothing_elsewhere(self):
        # tmux pastes between the brackets once the reader has asked for them, as terminals do.
        for term in ("tmux-256color", "putty"):
            with self.subTest(term), Session(term=term) as s:
                s.wait_for(TITLE)
                s.keys("Escape")
                s.wait_for_absence(TITLE)
                s.tmux("set-buffer", "Quiet please\nq")  # Q would quit, e end, the space page
                s.tmux("paste-buffer", "-p", "-t", s.target)
                s.keys("g")
                s.wait_for("Entry number to go to")
                s.tmux("set-buffer", "12\r")
                s.tmux("paste-buffer", "-p", "-t", s.target)
                s.wait_until(lambda: "Entry number to go to (1..312): 12" in s.screen()[24], "the pasted number")
                s.keys("Enter")
                s.wait_until(lambda: at_entry(s, 12), "the pasted number to show entry 12")
                self.assertTrue(s.running())
                s.keys("q")
                self.assertEqual(s.wait_for_exit(), 0)


class FunctionKeyNumbering(unittest.TestCase):
    def test_f13_and_up_are_modified_f_keys_only_where_terminfo_numbers_them_so(self):
        with Session(term="linux") as s:
            s.wait_for(TITLE)
            s.keys("Escape")
            s.wait_for_absence(TITLE)
            s.keys("Escape")
            s.wait_for(QUESTION)
            # The console's F18, which the numbering of other terminal types would read as Shift+F6: Y.
            s.send_bytes(b"\x1b[32~")
            s.keys("n", "End")
            s.wait_until(lambda: at_entry(s, 312), "End to show the last entry")
            self.assertTrue(s.running())


if __name__ == "__main__":
    unittest.main()
