"""The reader on an 80 x 24 terminal, side by side with one of 80 x 25 given the same keys: each screen
must be the 25-row one with a single blank row left out (row 24 of the page, else row 2), colours and
attributes included, and the size notice never shows. Rows are 0-based as tmux gives them."""

import unittest

from terminal import Session

TITLE = "- Cordalune (v1.9) -"
NOTICE = "needs 80 x 24"
ENTRIES = 312


def cells(styled_row):
    return [(ch, tuple(sorted(style.__dict__.items()))) for ch, style in styled_row]


def blank(styled_row):
    """A row that shows nothing: only blanks, all on one background."""
    return all(ch == " " for ch, _ in styled_row) and len({style for _, style in cells(styled_row)}) <= 1


def in_24_rows(full):
    """The 25-row screen as 24 rows show it: page row 24 left out when blank, else page row 2; None if neither is."""
    for omitted in (23, 1):
        if blank(full[omitted]):
            return full[:omitted] + full[omitted + 1:]
    return None


class Pair:
    """Two readers, 80 x 25 and 80 x 24, typed the same keys."""

    def __init__(self):
        self.full, self.short = Session(height=25), Session(height=24)

    def __enter__(self):
        try:
            self.full.start()
            self.short.start()
            self.full.wait_for(TITLE)
            self.short.wait_for(TITLE)
        except BaseException:
            self.__exit__()
            raise
        return self

    def __exit__(self, *exception):
        self.full.close()
        self.short.close()

    def keys(self, *names):
        self.full.keys(*names)
        self.short.keys(*names)

    def literal(self, text):
        self.keys("-l", text)

    def matching(self):
        """Whether the short screen is the full one with a blank row left out, with the reason when not."""
        full, short = self.full.styled_screen(), self.short.styled_screen()
        expected = in_24_rows(full)
        if expected is None:
            return False, "neither row 24 nor row 2 is blank at 80 x 25"
        if [cells(r) for r in short] != [cells(r) for r in expected]:
            return False, "the screens differ"
        return True, ""

    def wait_matching(self, condition, what):
        """Waits until both screens show what is awaited, then until they agree."""
        self.full.wait_until(lambda: condition(self.full.screen()), what + " at 80 x 25")
        self.short.wait_until(lambda: not any(NOTICE in row for row in self.short.screen()) and
                              condition(self.short.screen()), what + " at 80 x 24")
        result = [False, ""]

        def agree():
            result[:] = self.matching()
            return result[0]

        try:
            self.short.wait_until(agree, "80 x 24 to match 80 x 25", timeout=3)
        except AssertionError as failure:
            raise AssertionError("%s: %s\n80 x 25:\n%s" % (result[1], failure, self.full.dump())) from None


def last_row(screen):
    return [row for row in screen if row][-1] if any(screen) else ""


def showing(text):
    return lambda screen: any(text in row for row in screen)


def entry(number):
    return lambda screen: last_row(screen).startswith(" Num: %d " % number)


class ShortTerminal(unittest.TestCase):
    def test_start_screen_menu_info_go_to_search_and_quit_question(self):
        with Pair() as p:
            p.wait_matching(showing(TITLE), "the start screen with the menu")
            p.keys("Escape")
            p.wait_matching(lambda s: entry(1)(s) and not showing(TITLE)(s), "entry 1")
            p.keys("i")
            p.wait_matching(showing("312 short texts"), "the information panel")
            p.keys("Escape")
            p.wait_matching(lambda s: not showing("312 short texts")(s), "the panel closed")
            p.keys("m")
            p.wait_matching(showing(TITLE), "the category menu")
            p.keys("Escape")
            p.wait_matching(lambda s: not showing(TITLE)(s), "the menu closed")
            p.keys("g")
            p.wait_matching(showing("Entry number to go to"), "the go-to prompt")
            p.literal("200")
            p.wait_matching(showing("200"), "the number typed")
            p.keys("Enter")
            p.wait_matching(entry(200), "entry 200")
            p.keys("f")
            p.wait_matching(showing("Text to find:"), "the find prompt")
            p.literal("dance")
            p.keys("Enter")
            p.wait_matching(showing("<G>lobal or <L>ocal search? G"), "the global or local question")
            p.keys("Enter")
            p.wait_matching(lambda s: not showing("Global or")(s) and entry_number(s) not in (None, 200),
                            "an entry with the word found")
            self.assertIn("dance", "\n".join(p.short.screen()[1:23]).lower())
            p.keys("Escape")
            p.wait_matching(showing("Quit? (Y/N) Y"), "the quit question")
            # The cursor stands on the answer, on the last row of the short terminal.
            row = p.short.screen()[23]
            answer = row.index("(Y/N) Y") + len("(Y/N) ")
            p.short.wait_until(lambda: p.short.pane("cursor_flag", "cursor_x", "cursor_y") == ["1", str(answer), "23"],
                               "the cursor on the answer")
            p.keys("y")
            self.assertEqual(p.full.wait_for_exit(), 0)
            self.assertEqual(p.short.wait_for_exit(), 0)

    def test_paging_through_every_entry_never_shows_the_notice(self):
        with Pair() as p:
            p.keys("Escape")
            p.wait_matching(entry(1), "entry 1")
            for number in range(2, ENTRIES + 1):
                p.keys("NPage")
                p.wait_matching(entry(number), "entry %d" % number)

    def test_resizing_between_24_and_25_rows_redraws_both_ways(self):
        with Session(height=25) as s:
            s.wait_for(TITLE)
            s.keys("Escape")
            s.wait_for_absence(TITLE)
            s.keys("g")
            s.wait_for("Entry number to go to")
            s.keys("-l", "77")
            s.keys("Enter")
            s.wait_until(lambda: s.screen()[24].startswith(" Num: 77 "), "entry 77")
            full = s.styled_screen()
            expected = [cells(r) for r in in_24_rows(full)]
            for _ in range(2):
                s.resize(80, 24)
                s.wait_until(lambda: [cells(r) for r in s.styled_screen()] == expected, "entry 77 in 24 rows")
                s.resize(80, 25)
                s.wait_until(lambda: [cells(r) for r in s.styled_screen()] == [cells(r) for r in full],
                             "entry 77 in 25 rows again")
            s.resize(80, 23)
            s.wait_for(NOTICE)
            self.assertIn("Ctrl+C quits", " ".join(row.strip() for row in s.screen()))
            s.resize(80, 24)
            s.wait_until(lambda: [cells(r) for r in s.styled_screen()] == expected, "entry 77 after the notice")

    def test_the_notice_says_ctrl_c_quits_and_it_does(self):
        with Session(height=23) as s:
            s.wait_for(NOTICE)
            text = " ".join(row.strip() for row in s.screen() if row.strip())
            self.assertIn("this terminal is 80 x 23", text)
            self.assertIn("Ctrl+C quits.", text)
            s.keys("C-c")
            self.assertEqual(s.wait_for_exit(), 130)


def entry_number(screen):
    row = last_row(screen)
    if not row.startswith(" Num: "):
        return None
    return int(row.split()[1])


if __name__ == "__main__":
    unittest.main()
