"""The terminal front end end to end: the built reader in tmux, from start to the terminal it leaves.
Rows and columns are 0-based as tmux gives them; the reader's row 1 is screen row 0 in 80 x 25."""

import os
import signal
import unittest

from terminal import SHELL_MARKER, Session

TITLE = "- Cordalune (v1.9) -"
TOP_BAR = " Cordalune 1.9 reader"


def started(session):
    session.start()
    session.wait_for(TITLE)
    return session


class StartAndQuit(unittest.TestCase):
    def test_opens_with_the_category_menu_over_entry_one(self):
        with Session() as s:
            s.wait_for(TITLE)
            screen = s.screen()
            self.assertTrue(screen[0].startswith(TOP_BAR), s.dump())
            self.assertIn("<I>nfo, <M>enu", screen[0])
            self.assertTrue(screen[24].startswith(" Num: 1 "), s.dump())
            self.assertIn("Beauteous Love", "\n".join(screen[5:22]))
            # Box drawing and arrows reach the terminal as the characters code page 437 stands for.
            self.assertIn("\u2191/\u2193", screen[24])
            self.assertIn("\u2500" * 10, "\n".join(screen))

    def test_escape_closes_the_menu_and_page_down_moves_on(self):
        with started(Session()) as s:
            s.keys("Escape")
            s.wait_for_absence(TITLE)
            self.assertTrue(s.screen()[24].startswith(" Num: 1 "), s.dump())
            s.keys("NPage")
            s.wait_until(lambda: s.screen()[24].startswith(" Num: 2 "), "Num: 2 on row 25")
            s.keys("Home")
            s.wait_until(lambda: s.screen()[24].startswith(" Num: 1 "), "Num: 1 again after Home")

    def test_q_quits_and_gives_the_shell_a_clean_terminal(self):
        with started(Session()) as s:
            s.keys("Escape")
            s.wait_for_absence(TITLE)
            s.keys("q")
            self.assertEqual(s.wait_for_exit(), 0)
            self.assertEqual(s.screen(), [""] * 25, "the last screen is cleared")
            cursor_x, cursor_y, visible, alternate = s.pane("cursor_x", "cursor_y", "cursor_flag", "alternate_on")
            self.assertEqual((cursor_x, cursor_y, visible, alternate), ("0", "0", "1", "0"))
            modes = s.terminal_modes()
            self.assertLessEqual({"icanon", "echo", "icrnl", "isig"}, modes)
            self.assertEqual(s.stderr(), "")


class Cursor(unittest.TestCase):
    def test_hidden_while_reading_and_shown_on_the_answer_of_a_prompt(self):
        with started(Session()) as s:
            s.keys("Escape")
            s.wait_for_absence(TITLE)
            self.assertEqual(s.pane("cursor_flag"), ["0"])
            s.keys("Escape")
            s.wait_for("Quit? (Y/N) Y")
            row = s.screen()[24]
            answer = row.index("(Y/N) Y") + len("(Y/N) ")
            s.wait_until(lambda: s.pane("cursor_flag", "cursor_x", "cursor_y") == ["1", str(answer), "24"],
                         "the cursor on the answer")
            s.keys("n")
            s.wait_for_absence("Quit?")
            s.wait_until(lambda: s.pane("cursor_flag") == ["0"], "the cursor hidden again")


class Colours(unittest.TestCase):
    # (what, settings, text whose second character is looked at, the style it must have)
    CASES = [
        ("top bar black on light grey", {}, "Cordalune 1.9 reader", dict(fg=0, bg=7, reverse=False)),
        ("menu title bright white on blue", {}, TITLE, dict(fg=15, bg=4, reverse=False)),
        ("menu frame light red on blue", {}, "\u2500\u2500\u2500", dict(fg=9, bg=4)),
        ("monochrome top bar reversed", {"CORDALUNE_DISPLAY": "mono"}, "Cordalune 1.9 reader", dict(reverse=True)),
        ("monochrome menu title bright", {"CORDALUNE_DISPLAY": "mono"}, TITLE, dict(bold=True, reverse=False)),
    ]

    def test_attributes_show_as_pc_colours(self):
        for what, settings, text, expected in self.CASES:
            with self.subTest(what), started(Session(env=settings)) as s:
                for cells in s.styled_screen():
                    line = "".join(ch for ch, _ in cells)
                    if text in line:
                        style = cells[line.index(text) + 1][1]
                        self.assertEqual({k: getattr(style, k) for k in expected}, expected, style)
                        break
                else:
                    self.fail("%r not on the screen:\n%s" % (text, s.dump()))


class TerminalSize(unittest.TestCase):
    def test_larger_terminal_shows_the_page_centred(self):
        with started(Session(width=100, height=30)) as s:
            screen = s.screen()
            top, left = (30 - 25) // 2, (100 - 80) // 2
            self.assertEqual(screen[:top], [""] * top, s.dump())
            self.assertEqual(screen[top + 25:], [""] * (30 - 25 - top), s.dump())
            self.assertEqual(screen[top][:left + len(TOP_BAR)], " " * left + TOP_BAR, s.dump())
            self.assertEqual(screen[top + 24][:left + 7], " " * left + " Num: 1", s.dump())

    def test_smaller_terminal_shows_a_notice_until_it_is_enlarged(self):
        with Session(width=80, height=24).start() as s:
            s.wait_for("needs 80 x 25")
            text = [row for row in s.screen() if row.strip()]
            self.assertEqual(len(text), 1, s.dump())
            self.assertIn("this terminal is 80 x 24", text[0])
            s.resize(80, 25)
            s.wait_for(TITLE)
            self.assertTrue(s.screen()[0].startswith(TOP_BAR), s.dump())
            self.assertNotIn("needs 80 x 25", "\n".join(s.screen()))

    def test_resizing_repaints_the_whole_page(self):
        with started(Session()) as s:
            s.keys("Escape")
            s.wait_for_absence(TITLE)
            before = s.screen()
            s.resize(100, 30)
            s.wait_until(lambda: s.screen()[2].startswith(" " * 10 + TOP_BAR), "the page centred in 100 x 30")
            s.resize(60, 20)
            s.wait_for("needs 80 x 25")
            s.resize(80, 25)
            s.wait_until(lambda: s.screen() == before, "the same page as before the resizes")


class WaysOut(unittest.TestCase):
    def assert_terminal_restored(self, s):
        self.assertEqual(s.pane("alternate_on", "cursor_flag", "keypad_cursor_flag"), ["0", "1", "0"])
        self.assertLessEqual({"icanon", "echo", "isig"}, s.terminal_modes())

    def test_terminating_signals_restore_the_terminal(self):
        cases = [
            ("SIGTERM", lambda s: os.kill(s.pid(), signal.SIGTERM), 128 + signal.SIGTERM),
            ("SIGHUP", lambda s: os.kill(s.pid(), signal.SIGHUP), 128 + signal.SIGHUP),
            ("SIGQUIT", lambda s: os.kill(s.pid(), signal.SIGQUIT), 128 + signal.SIGQUIT),
            ("Ctrl+C", lambda s: s.keys("C-c"), 128 + signal.SIGINT),
        ]
        for what, send, code in cases:
            with self.subTest(what), started(Session()) as s:
                send(s)
                self.assertEqual(s.wait_for_exit(), code)
                self.assert_terminal_restored(s)
                self.assertEqual(s.screen(), [""] * 25, "the last screen is cleared")

    def test_a_crash_still_restores_the_terminal(self):
        with started(Session()) as s:
            os.kill(s.pid(), signal.SIGSEGV)
            self.assertEqual(s.wait_for_exit(), 128 + signal.SIGSEGV)  # as the shell reports a death by signal
            self.assert_terminal_restored(s)
            self.assertIn(SHELL_MARKER, s.screen()[0], "back on the shell's own screen")

    def test_refuses_to_start_without_touching_the_terminal(self):
        cases = [
            ("standard input not a terminal", dict(stdin_from_pipe=True), "must be a terminal"),
            ("unknown terminal type", dict(term="unknown-terminal"), "unknown-terminal"),
            ("unknown display profile", dict(env={"CORDALUNE_DISPLAY": "hercules"}), "hercules"),
        ]
        for what, options, message in cases:
            with self.subTest(what), Session(**options).start() as s:
                self.assertEqual(s.wait_for_exit(), 1)
                lines = s.stderr().splitlines()
                self.assertEqual(len(lines), 1, lines)
                self.assertIn(message, lines[0])
                self.assertEqual(s.screen()[0], SHELL_MARKER, s.dump())
                self.assertEqual([row for row in s.screen()[1:] if row], [], s.dump())
                self.assert_terminal_restored(s)


if __name__ == "__main__":
    unittest.main()
