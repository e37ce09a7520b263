"""The reader under each terminal type Linux users meet, in UTF-8 and in the C locale: the start screen with
its menu, a category, the information panel and a search, each against what the same keys show under
xterm-256color in UTF-8; line drawing shown as graphics (tmux's capture with -e marks the cells it draws
from the alternate set); and Home, End, PgUp, PgDn and the F keys as each type's terminfo says it sends
them. On the direct-colour types every cell is in the VGA's own colours. Types a machine may lack come from tests/terminfo (TERMINFO_DIRS). Rows are 0-based as tmux gives them."""

import concurrent.futures
import re
import subprocess
import unittest

from terminal import Session

TITLE = "- Cordalune (v1.9) -"
TYPES = ["xterm", "xterm-256color", "xterm-16color", "screen", "tmux-256color", "linux", "vt100", "vt220",
         "xterm-mono", "ansi", "rxvt-unicode", "putty", "ansi.sys", "xterm-direct", "vte-direct", "kitty-direct",
         "tmux-direct"]
# Where the type's line drawing is the PC console's own 8-bit bytes, which a UTF-8 terminal such as tmux
# cannot show: without UTF-8 only its keys are checked.
PC_CONSOLE_GRAPHICS = {"ansi", "ansi.sys"}
# The VGA's 16 colours as RGB, which direct-colour types are sent; black is each such type's colour 0.
VGA = {(0xAA, 0, 0), (0, 0xAA, 0), (0xAA, 0x55, 0), (0, 0, 0xAA), (0xAA, 0, 0xAA), (0, 0xAA, 0xAA), (0xAA, 0xAA, 0xAA),
       (0x55, 0x55, 0x55), (0xFF, 0x55, 0x55), (0x55, 0xFF, 0x55), (0xFF, 0xFF, 0x55), (0x55, 0x55, 0xFF),
       (0xFF, 0x55, 0xFF), (0x55, 0xFF, 0xFF), (0xFF, 0xFF, 0xFF), 0}

_ESCAPE = re.compile(r"\x1b\[[0-9;:?]*[A-Za-z]|\x1b[()][0-9A-Za-z]")


def cells(session):
    """The screen as rows of (character, drawn from the alternate set)."""
    text = session.tmux("capture-pane", "-p", "-e", "-t", session.target)
    rows = []
    for line in text.split("\n")[: session.height]:
        row, graphics = [], False
        for piece in re.split(r"(\x0e|\x0f)", _ESCAPE.sub("", line)):
            if piece in ("\x0e", "\x0f"):
                graphics = piece == "\x0e"
            else:
                row += [(ch, graphics) for ch in piece]
        rows.append(row + [(" ", False)] * (80 - len(row)))
    return rows + [[(" ", False)] * 80] * (session.height - len(rows))


def capability(term, name):
    """A key string as the terminal sends it: terminfo keeps a NUL as 80h."""
    result = subprocess.run(["tput", "-T", term, name], capture_output=True)
    return result.stdout.replace(b"\x80", b"\x00") if result.returncode == 0 else b""


def entry(session):
    match = re.match(r" Num: (\d+) ", session.screen()[24])
    return int(match.group(1)) if match else None


def showing(text):
    return lambda s: text in "\n".join(s.screen())


# The steps: what is typed, and what shows once it has been read.
STEPS = [
    ("start", [], showing(TITLE)),
    ("category", ["Down", "Down", "Enter"], lambda s: entry(s) == 99),
    ("information", ["i"], showing("Keys on the bars of every entry")),
    ("search", ["x", "f", "t", "i", "d", "e", "Enter", "g"], lambda s: entry(s) is not None and "search?" not in s.screen()[24]),
]


def settled(s):
    """Waits until two looks at the screen a moment apart agree."""
    last = [None]

    def same():
        now = s.screen()
        result, last[0] = now == last[0], now
        return result

    s.wait_until(same, "a still screen")


def walk(term, lang):
    """The screens of the steps under one type and locale, then the keys as the type sends them."""
    screens = {}
    with Session(term=term, env={"LANG": lang}).start() as s:
        for name, keys, shown in STEPS:
            if keys:
                before = s.screen()
                s.keys(*keys)
                s.wait_until(lambda: s.screen() != before and shown(s), "%s under %s, %s" % (name, term, lang))
            else:
                s.wait_until(lambda: shown(s), "%s under %s, %s" % (name, term, lang))
            settled(s)
            screens[name] = cells(s)
        # Each key from a known place: the key that takes the reader there, where it is, and where it goes.
        moves = [("kend", "Home", 1, 312), ("kslt", "Home", 1, 312), ("khome", "End", 312, 1), ("kfnd", "End", 312, 1),
                 ("knp", "Home", 1, 2), ("kpp", "End", 312, 311)]
        for name, setup, start, number in moves:
            sequence = capability(term, name)
            if not sequence:
                continue
            s.keys(setup)
            s.wait_until(lambda: entry(s) == start, "%s before %s" % (setup, name))
            s.send_bytes(sequence)
            s.wait_until(lambda: entry(s) == number, "%s (%r) under %s, %s" % (name, sequence, term, lang))
        # F keys read whole: none of their bytes reach the go-to field, whose text is then replaced by 7.
        s.keys("g")
        s.wait_for("Entry number to go to")
        for name in ("kf1", "kf5", "kf10", "kf12"):
            s.send_bytes(capability(term, name))
        s.keys("End", *["BSpace"] * 5, "7", "Enter")
        s.wait_until(lambda: entry(s) == 7, "F keys then 7 at the go-to prompt under %s, %s" % (term, lang))
        s.keys("q")
        exit_code = s.wait_for_exit()
    return screens, exit_code


class TerminalTypes(unittest.TestCase):
    def test_each_type_in_each_locale_shows_the_same_pages_draws_lines_and_reads_its_keys(self):
        reference, _ = walk("xterm-256color", "C.UTF-8")
        runs = [(term, lang) for term in TYPES for lang in ("C.UTF-8", "C")]
        with concurrent.futures.ThreadPoolExecutor(max_workers=8) as pool:
            results = dict(zip(runs, pool.map(lambda run: self.run_walk(*run), runs)))
        for (term, lang), outcome in results.items():
            with self.subTest(term=term, lang=lang):
                if isinstance(outcome, BaseException):
                    raise outcome
                screens, exit_code = outcome
                self.assertEqual(exit_code, 0)
                for name, expected in reference.items():
                    self.check_screen(term, lang, name, screens[name], expected)

    @staticmethod
    def run_walk(term, lang):
        try:
            return walk(term, lang)
        except BaseException as failure:  # reported in the subtest of its run
            return failure

    def check_screen(self, term, lang, name, shown, expected):
        text = ["".join(ch for ch, _ in row).rstrip() for row in shown]
        if lang == "C.UTF-8":
            self.assertEqual(text, ["".join(ch for ch, _ in row).rstrip() for row in expected], name)
            return
        # Without UTF-8 every ASCII character stands where it stands in UTF-8, and each line piece of the
        # borders comes from the alternate set.
        if term in PC_CONSOLE_GRAPHICS:
            return
        pieces = 0
        for r, (row, want) in enumerate(zip(shown, expected)):
            for c, ((ch, graphics), (wanted, _)) in enumerate(zip(row, want)):
                where = "%s: row %d column %d under %s, C\n%s" % (name, r, c, term, "\n".join(text))
                if wanted < "\x80":
                    self.assertEqual((ch, graphics), (wanted, False), where)
                elif wanted == "\u2500":
                    self.assertEqual((ch, graphics), ("q", True), where)
                    pieces += 1
        if name in ("start", "information"):
            self.assertGreater(pieces, 0, name)

    def test_one_black_for_the_whole_page_on_eight_colours(self):
        # Light grey on black too is sent in explicit colours: no cell shows the terminal's own background.
        for term in ("xterm", "screen", "linux"):
            with self.subTest(term), Session(term=term).start() as s:
                s.wait_for(TITLE)
                s.keys("Escape")
                s.wait_for_absence(TITLE)
                settled(s)
                for r, row in enumerate(s.styled_screen()):
                    defaults = [c for c, (ch, style) in enumerate(row) if style.bg is None]
                    self.assertEqual(defaults, [], "row %d under %s:\n%s" % (r, term, s.dump()))

    def test_direct_colour_types_show_every_cell_in_the_vgas_colours(self):
        # Their colour numbers from 8 up are RGB: light red once went as RGB(0, 0, 9), all but black.
        for term in ("xterm-direct", "vte-direct", "kitty-direct", "tmux-direct"):
            with self.subTest(term), Session(term=term).start() as s:
                s.wait_for(TITLE)
                settled(s)
                seen = set()
                for r, row in enumerate(s.styled_screen()):
                    for c, (ch, style) in enumerate(row):
                        # An erased blank has a background alone.
                        for colour in (style.fg, style.bg) if ch != " " else (style.bg,):
                            self.assertIn(colour, VGA, "row %d column %d under %s:\n%s" % (r, c, term, s.dump()))
                            seen.add(colour)
                self.assertIn((0xFF, 0x55, 0x55), seen, "the menu's light red")
                self.assertIn((0xFF, 0xFF, 0xFF), seen, "bright white")

    def test_a_cursor_that_cannot_be_hidden_waits_at_the_end_of_the_bottom_row(self):
        for term in ("vt100", "xterm-mono", "ansi"):
            with self.subTest(term), Session(term=term).start() as s:
                s.wait_for(TITLE)
                for keys in (["Enter"], ["End"], ["i"], ["x"]):
                    before = s.screen()
                    s.keys(*keys)
                    s.wait_until(lambda: s.screen() != before, " ".join(keys))
                    settled(s)
                    self.assertEqual(s.pane("cursor_x", "cursor_y"), ["79", "24"], "after %s under %s" % (keys, term))

    def test_a_terminal_description_that_asks_for_strings_is_handled_safely(self):
        # Colours that take strings are no colours (which the unit tests check): the reader runs and quits as usual.
        with Session(term="cordalune-string-colours").start() as s:
            s.wait_for(TITLE)
            s.keys("q")
            s.wait_for_absence(TITLE)
            s.keys("q")
            self.assertEqual(s.wait_for_exit(), 0)
        # Cursor addressing that takes strings is none: the reader says so and leaves the terminal alone.
        with Session(term="cordalune-string-moves").start() as s:
            self.assertEqual(s.wait_for_exit(), 1)
            self.assertIn("cannot move the cursor", s.stderr())


if __name__ == "__main__":
    unittest.main()
