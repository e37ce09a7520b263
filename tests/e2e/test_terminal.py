"""The terminal front end end to end: the built reader in tmux, from start to the terminal it leaves.
Rows and columns are 0-based as tmux gives them; the reader's row 1 is screen row 0 in 80 x 25."""

import os
import re
import signal
import subprocess
import unittest

from terminal import CRASH_EXIT, SANITIZED, SHELL_MARKER, Session

TITLE = "- Cordalune (v1.9) -"
TOP_BAR = " Cordalune 1.9 reader"
QUESTION = "Quit? (Y/N) Y"
LEAVE_ALTERNATE_SCREEN = b"\x1b[?1049l"


def cursor_shapes(output):
    """The DECSCUSR shapes in what the reader wrote, in order, with where each one ends."""
    return [(m.group(1), m.end()) for m in re.finditer(rb"\x1b\[(\d*) q", output)]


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
            self.assertEqual(s.screen(), [SHELL_MARKER] + [""] * 24, "the shell's screen as it was")
            cursor_x, cursor_y, visible, alternate = s.pane("cursor_x", "cursor_y", "cursor_flag", "alternate_on")
            self.assertEqual((cursor_x, cursor_y, visible, alternate), ("0", "1", "1", "0"))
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

    def test_the_terminal_gets_its_own_cursor_shape_back_only_once_it_was_changed(self):
        # (what, whether the quit question shows the cursor first, the key or signal that ends the reader, exit code)
        cases = [
            ("terminated, cursor never shown", False, signal.SIGTERM, 128 + signal.SIGTERM),
            ("quit at the question", True, "y", 0),
            ("crash, cursor never shown", False, signal.SIGSEGV, CRASH_EXIT),
            ("crash at the question", True, signal.SIGSEGV, CRASH_EXIT),
        ]
        for what, question, end, code in cases:
            with self.subTest(what), started(Session(crash=end == signal.SIGSEGV)) as s:
                s.keys("Escape")
                s.wait_for_absence(TITLE)
                if question:
                    s.keys("Escape")
                    s.wait_for(QUESTION)
                if isinstance(end, str):
                    s.keys(end)
                else:
                    os.kill(s.pid(), end)
                self.assertEqual(s.wait_for_exit(), code)
                s.wait_until(lambda: LEAVE_ALTERNATE_SCREEN in s.output(), "the alternate screen left")
                shapes = [shape for shape, _ in cursor_shapes(s.output())]
                if question:
                    self.assertIn(shapes[0], (b"1", b"3"), shapes)
                    self.assertEqual(shapes[-1], b"0", "the terminal's own shape, not a block")
                else:
                    self.assertEqual(shapes, [], "nothing to give back")


class Colours(unittest.TestCase):
    # (what, settings, text whose second character is looked at, the style it must have)
    CASES = [
        ("top bar black on light grey", {}, "Cordalune 1.9 reader", dict(fg=0, bg=7, reverse=False)),
        ("menu title bright white on blue", {}, TITLE, dict(fg=15, bg=4, reverse=False)),
        ("menu border light red on blue", {}, "\u2500\u2500\u2500", dict(fg=9, bg=4)),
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
        with Session(width=79, height=30).start() as s:
            s.wait_for("needs 80 x 24")
            text = [row for row in s.screen() if row.strip()]
            self.assertEqual(len(text), 2, s.dump())
            self.assertIn("this terminal is 79 x 30", text[0])
            s.resize(80, 25)
            s.wait_for(TITLE)
            self.assertTrue(s.screen()[0].startswith(TOP_BAR), s.dump())
            self.assertNotIn("needs 80 x 24", "\n".join(s.screen()))

    def test_a_tiny_terminal_still_shows_both_sizes_whole(self):
        for width, height in [(20, 5), (12, 3), (30, 1)]:
            with self.subTest("%d x %d" % (width, height)), Session(width=width, height=height).start() as s:
                def lines():
                    return [row.strip() for row in s.screen() if row.strip()]

                needed = ("80 x 24", "80x24")
                s.wait_until(lambda: any(n in row for row in lines() for n in needed), "the size notice")
                actual = ("%d x %d" % (width, height), "%dx%d" % (width, height))
                self.assertTrue(any(a in row for row in lines() for a in actual), s.dump())

    def test_resizing_repaints_the_whole_page(self):
        with started(Session()) as s:
            s.keys("Escape")
            s.wait_for_absence(TITLE)
            before = s.screen()
            s.resize(100, 30)
            s.wait_until(lambda: s.screen()[2].startswith(" " * 10 + TOP_BAR), "the page centred in 100 x 30")
            s.resize(60, 20)
            s.wait_for("needs 80 x 24")
            s.resize(80, 25)
            s.wait_until(lambda: s.screen() == before, "the same page as before the resizes")


class FlowControl(unittest.TestCase):
    def test_ctrl_s_reaches_the_reader_instead_of_freezing_the_screen(self):
        with started(Session()) as s:
            s.keys("Escape")
            s.wait_for_absence(TITLE)
            s.keys("C-s", "End")
            s.wait_until(lambda: s.screen()[24].startswith(" Num: 312 "), "End to show the last entry")
            s.keys("q")
            self.assertEqual(s.wait_for_exit(), 0)
            self.assertIn("ixon", s.terminal_modes(), "the shell has its flow control back")


class Stopping(unittest.TestCase):
    def test_ctrl_z_gives_the_shell_its_terminal_and_fg_brings_the_page_back(self):
        with Session(job_control=True) as s:
            s.wait_for(TITLE)
            s.keys("Escape")
            s.wait_for_absence(TITLE)
            s.keys("Escape")
            s.wait_for(QUESTION)
            page = s.screen()
            s.keys("C-z")
            s.wait_for("Stopped")
            self.assertTrue(s.stopped())
            self.assertEqual(s.pane("alternate_on", "cursor_flag"), ["0", "1"])
            s.wait_until(lambda: [shape for shape, _ in cursor_shapes(s.output())][-1:] == [b"0"],
                         "the shell's own cursor shape given back")
            stopped_at = cursor_shapes(s.output())[-1][1]
            s.keys("f", "g", "Enter")
            s.wait_until(lambda: s.screen() == page, "the page as it was")
            s.wait_until(lambda: re.search(rb"\x1b\[[13] q", s.output()[stopped_at:]), "the cursor shape sent again")
            # The reader's own terminal modes are back too: Ctrl+S does not freeze the screen.
            s.keys("n")
            s.wait_for_absence("Quit?")
            s.keys("C-s", "End")
            s.wait_until(lambda: s.screen()[24].startswith(" Num: 312 "), "End to show the last entry")
            s.keys("q")
            self.assertEqual(s.wait_for_exit(), 0)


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
                self.assertEqual(s.screen(), [SHELL_MARKER] + [""] * 24, "the shell's screen as it was")

    def test_the_shells_screen_comes_back_untouched_where_the_reader_had_a_screen_of_its_own(self):
        """The reader's screen is cleared where it was its own, and left; without one of its own, the one
        screen is cleared, as the reader always left it."""
        cases = [
            ("Q", "tmux-256color", lambda s: s.keys("q"), 0, True),
            ("Esc and Y", "xterm-256color", lambda s: (s.keys("Escape"), s.wait_for(QUESTION), s.keys("y")), 0, True),
            ("Ctrl+C", "tmux-256color", lambda s: s.keys("C-c"), 128 + signal.SIGINT, True),
            ("SIGTERM", "screen", lambda s: os.kill(s.pid(), signal.SIGTERM), 128 + signal.SIGTERM, True),
            ("Q on the console", "linux", lambda s: s.keys("q"), 0, False),
            ("SIGTERM on a VT100", "vt100", lambda s: os.kill(s.pid(), signal.SIGTERM), 128 + signal.SIGTERM, False),
        ]
        for what, term, end, code, kept in cases:
            with self.subTest(what, term=term), Session(term=term) as s:
                s.wait_for("Esc to exit")
                s.keys("Escape")
                s.wait_for_absence("Esc to exit")
                end(s)
                self.assertEqual(s.wait_for_exit(), code)
                expected = [SHELL_MARKER if kept else ""] + [""] * 24
                self.assertEqual(s.screen(), expected, s.dump())
                self.assertEqual(s.pane("cursor_x", "cursor_y"), ["0", "1" if kept else "0"])
                if kept:
                    leave = subprocess.run(["tput", "-T", term, "rmcup"], capture_output=True, check=True).stdout
                    s.wait_until(lambda: leave in s.output(), "the alternate screen left")
                    self.assertTrue(s.output().endswith(leave), "nothing sent after the shell's screen is back")

    def test_a_crash_still_restores_the_terminal(self):
        with started(Session(crash=True)) as s:
            os.kill(s.pid(), signal.SIGSEGV)
            self.assertEqual(s.wait_for_exit(), CRASH_EXIT)  # a death by signal, as the shell reports it
            self.assert_terminal_restored(s)
            self.assertIn(SHELL_MARKER, s.screen()[0], "back on the shell's own screen")
            # In a sanitized build the crash goes on to the sanitizer, which reports it.
            self.assertEqual("SEGV" in s.crash_report(), SANITIZED)

    def test_refuses_to_start_without_touching_the_terminal(self):
        cases = [
            ("standard input not a terminal", dict(stdin_from_pipe=True), "must be a terminal"),
            ("unknown terminal type", dict(term="unknown-terminal"), "unknown-terminal"),
            ("terminal type that cannot move the cursor", dict(term="dumb"), "dumb"),
            ("unknown display profile", dict(env={"CORDALUNE_DISPLAY": "hercules"}), "hercules"),
            # A value that would set the window title, or flood the screen, is shown quoted and cut.
            ("terminal type with a control sequence", dict(term="\x1b]2;pwned\x07x"), "$'\\033'"),
            ("display profile with a control sequence", dict(env={"CORDALUNE_DISPLAY": "\x1b]2;pwned\x07"}), "$'\\033'"),
            ("huge terminal type", dict(term="t" * 100000), "t" * 64 + "'..."),
        ]
        for what, options, message in cases:
            with self.subTest(what), Session(**options).start() as s:
                self.assertEqual(s.wait_for_exit(), 1)
                lines = s.stderr().splitlines()
                self.assertEqual(len(lines), 1, lines)
                self.assertIn(message, lines[0])
                self.assertLess(len(lines[0]), 200)
                self.assertFalse(any(ord(c) < 32 or ord(c) == 127 for c in lines[0]), repr(lines[0]))
                self.assertEqual(s.screen()[0], SHELL_MARKER, s.dump())
                self.assertEqual([row for row in s.screen()[1:] if row], [], s.dump())
                self.assert_terminal_restored(s)


if __name__ == "__main__":
    unittest.main()
