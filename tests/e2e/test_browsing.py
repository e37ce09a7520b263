"""Browsing end to end: the start screen and an entry checked row by row, paging, the quit question,
the information panel, and the go-to prompt. Rows are 0-based as tmux gives them (the reader's row 1 is 0)."""

import unittest

from terminal import SHELL_MARKER, Session

TITLE = "- Cordalune (v1.9) -"

# What an 80 x 25 terminal shows: the category menu open over entry 1, then the first entry of category 3.
START_SCREEN = [
    ' Cordalune 1.9 reader              §-Beauteous Love              <I>nfo, <M>enu',
    '',
    '',
    '',
    '                   ▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀',
    '                              - Cordalune (v1.9) -',
    '                I h         (For the romantic spirit)',
    '                the──────────────────────────────────────────brow,',
    '                the',
    '                one      ►  Beauteous Love',
    '                in          Fantastic Love',
    '                I c         Woman the Goddess',
    '                and         The Mystery of Love',
    '                and         Erotic Love                      ak.',
    '                The         Immortal Love                    ght,',
    '                a d         The Pain of Love',
    '                I w         The Contradictions of Love',
    "                as          Love's Lies",
    '                  L         The Ending of Love               .',
    '                  I         The Humour of Love',
    '',
    '                                - Esc to exit -',
    '',
    '',
    ' Num: 1    ↑/↓, Home/End, <F>ind, <R>epeat, <G>o to, <P>rint, <T>o file, <Q>uit',
]

FIRST_OF_CATEGORY_3 = [
    ' Cordalune 1.9 reader            §-Woman the Goddess             <I>nfo, <M>enu',
    *[''] * 10,
    '                       The Shopping Lists',
    '         Three men wrote poems to Rose Tallis.',
    "         She married the one who couldn't, and kept his shopping lists,",
    '         a lifetime of them, every one of which remembers what she liked.',
    *[''] * 9,
    ' Num: 99   ↑/↓, Home/End, <F>ind, <R>epeat, <G>o to, <P>rint, <T>o file, <Q>uit',
]


class Browsing(unittest.TestCase):
    def test_menu_entry_paging_quit_question_and_information_panel(self):
        with Session() as s:
            s.wait_for(TITLE)
            self.assertEqual(s.screen(), START_SCREEN, s.dump())

            s.keys("Down", "Down", "Enter")
            s.wait_for_absence(TITLE)
            self.assertEqual(s.screen(), FIRST_OF_CATEGORY_3, s.dump())

            s.keys("NPage")
            s.wait_until(lambda: s.screen()[24].startswith(" Num: 100 "), "entry 100")
            entry = s.screen()

            s.keys("Escape")
            s.wait_until(lambda: s.screen()[24].startswith("  Quit? (Y/N) Y"), "the quit question")
            self.assertEqual(s.pane("cursor_x", "cursor_y"), ["14", "24"])
            s.keys("n")
            s.wait_until(lambda: s.screen() == entry, "the entry back after n")

            s.keys("i")
            s.wait_until(lambda: s.screen()[5][8:9] == "\u250c", "the information panel's border")
            self.assertEqual(s.screen()[20][70], "\u2518")
            s.keys("x")
            s.wait_until(lambda: s.screen() == entry, "the entry back after a key")

            s.keys("Escape")
            s.wait_until(lambda: s.screen()[24].startswith("  Quit? (Y/N) Y"), "the quit question")
            s.keys("y")
            self.assertEqual(s.wait_for_exit(), 0)
            self.assertEqual(s.screen(), [SHELL_MARKER] + [""] * 24, "the shell's screen as it was")
            self.assertEqual(s.pane("cursor_x", "cursor_y", "cursor_flag"), ["0", "1", "1"])

    def test_go_to_an_entry_and_reject_a_number(self):
        with Session() as s:
            s.wait_for(TITLE)
            s.keys("Escape")
            s.wait_for_absence(TITLE)
            s.keys("g")
            prompt = "Entry number to go to (1..312): "
            s.wait_until(lambda: s.screen()[24][19:19 + len(prompt)] == prompt, "the go-to prompt at column 20")
            self.assertEqual(s.screen()[24][51:56].rstrip(), "1")
            self.assertEqual(s.pane("cursor_x")[0], "52")  # just after the offered "1"
            s.keys("4", "9", "Enter")
            s.wait_until(lambda: s.screen()[24].startswith(" Num: 49 "), "entry 49")
            self.assertIn("\u00a7-Fantastic Love", s.screen()[0])

            s.keys("g", "x", "Enter")
            message = "Invalid number - must be in the range 1..312.  Press Esc."
            s.wait_until(lambda: s.screen()[24][11:11 + len(message)] == message, "the message at column 12")
            s.keys("Escape")
            s.wait_until(lambda: s.screen()[24].startswith(" Num: 49 "), "the bars back")


if __name__ == "__main__":
    unittest.main()
