"""The command line end to end: the built binary run directly, its output read from pipes, files and
a pseudo-terminal. Entries are checked against the anthology's own text files."""

import glob
import os
import pty
import re
import select
import subprocess
import termios
import unittest

from terminal import binary

ANTHOLOGY = os.path.join(os.path.dirname(__file__), "..", "..", "store", "anthology")
HINT = "Try 'cordalune --help'.\n"
NOT_A_TERMINAL = "cordalune: standard input and output must be a terminal"


def run(*args, **kwargs):
    return subprocess.run([binary(), *args], capture_output=True, text=True, stdin=subprocess.DEVNULL,
                          timeout=10, **kwargs)


def anthology():
    """The entries as the source files hold them, numbered from 1: the heading without leading blanks and
    '/', each TAB as eight blanks, every line ending in LF."""
    entries = []
    for path in sorted(glob.glob(os.path.join(ANTHOLOGY, "*.txt"))):
        with open(path, encoding="utf-8") as f:
            text = f.read()
        for entry in text.split("\n%\n"):
            lines = entry.rstrip("\n").split("\n")
            if lines == [""]:
                continue
            lines[0] = lines[0].lstrip(" /")
            entries.append("".join(line.replace("\t", " " * 8) + "\n" for line in lines))
    return entries


ENTRIES = anthology()


class Options(unittest.TestCase):
    def assert_ok(self, result):
        self.assertEqual((result.returncode, result.stderr), (0, ""), result.stderr)

    def test_help_names_every_option_and_both_settings(self):
        for flag in ("-h", "--help"):
            with self.subTest(flag=flag):
                result = run(flag)
                self.assert_ok(result)
                self.assertTrue(result.stdout.startswith("Usage: cordalune [+N | --open=N | --resume]\n"), result.stdout)
                for part in ("-l, --list", "-n, --entry=N", "-r, --random", "-c, --category=K", "-V, --version",
                             "-t, --today", "--find=TEXT", "--titles", "--fortune", "+N, --open=N", "--resume",
                             "Exit status:",
                             "CORDALUNE_DISPLAY", "NO_COLOR", "CORDALUNE_LPT1", "Esc"):
                    self.assertIn(part, result.stdout)

    def test_help_and_version_fit_80_columns(self):
        for flag in ("-h", "--help", "-V", "--version"):
            with self.subTest(flag=flag):
                result = run(flag)
                self.assert_ok(result)
                for line in result.stdout.splitlines():
                    self.assertLessEqual(len(line), 80, line)

    def test_version_names_the_copyright_and_both_licences(self):
        for flag in ("-V", "--version"):
            with self.subTest(flag=flag):
                result = run(flag)
                self.assert_ok(result)
                lines = result.stdout.splitlines()
                self.assertEqual(lines[0], "cordalune " + os.environ.get("CORDALUNE_VERSION", "1.9"))
                self.assertEqual(lines[1], "Copyright (C) 2026 the Cordalune authors.")
                licences = " ".join(lines[2:])
                for part in ("MIT", "CC BY 4.0", "312 texts", "NO WARRANTY"):
                    self.assertIn(part, licences)

    def test_list_covers_every_entry_in_turn(self):
        for flag in ("-l", "--list"):
            with self.subTest(flag=flag):
                result = run(flag)
                self.assert_ok(result)
                lines = result.stdout.splitlines()
                self.assertEqual(len(lines), 11)
                self.assertEqual(lines[0], "  1    1-48     Beauteous Love")
                self.assertEqual(lines[10], "  11   303-312  The Humour of Love")
                expected_first = 1
                for k, line in enumerate(lines, 1):
                    # The number that --category takes, the range, the name, each in its own column.
                    m = re.fullmatch(r"  (\d+) +(\d+)-(\d+) +(\S.*)", line)
                    self.assertIsNotNone(m, line)
                    self.assertEqual((int(m.group(1)), m.start(2), m.start(4)), (k, 7, 16), line)
                    self.assertEqual(int(m.group(2)), expected_first, line)
                    expected_first = int(m.group(3)) + 1
                    first, last = int(m.group(2)), int(m.group(3))
                    self.assertIn(run("-r", "-c", str(k)).stdout, ENTRIES[first - 1:last], line)
                self.assertEqual(expected_first, 313)

    def test_every_entry_prints_as_its_source_reads(self):
        self.assertEqual(len(ENTRIES), 312)
        for n in range(1, 313):
            result = run("-n", str(n))
            self.assertEqual((result.returncode, result.stderr), (0, ""), n)
            self.assertEqual(result.stdout, ENTRIES[n - 1], f"entry {n}")

    def test_entry_number_in_each_spelling(self):
        for args in (["-n", "12"], ["-n12"], ["--entry=12"], ["--entry", "12"], ["-n", "$C"], ["--ent=$c"],
                     ["-n", " 12"], ["-n", "+012"]):
            with self.subTest(args=args):
                result = run(*args)
                self.assert_ok(result)
                self.assertEqual(result.stdout, ENTRIES[11])
        # A heading stored after blanks, as the entry view shows it.
        self.assertTrue(run("-n", "308").stdout.startswith("The Language of Flowers\n"))

    def test_random_entries_come_from_their_range(self):
        cases = [([], 1, 312), (["-c", "11"], 303, 312), (["--category=1"], 1, 48), (["-c", "$4"], 126, 138)]
        for extra, first, last in cases:
            with self.subTest(extra=extra):
                allowed = set(ENTRIES[first - 1:last])
                seen = set()
                for _ in range(25):
                    result = run("-r", *extra)
                    self.assert_ok(result)
                    self.assertTrue(result.stdout in allowed, f"not in the range: {result.stdout[:60]!r}")
                    seen.add(result.stdout)
                self.assertGreater(len(seen), 1, "every pick was the same entry")


def titles():
    """ "  1  Inventory of a Sleeping Face": each entry's number, as wide as 312, and its heading."""
    return ["%3d  %s" % (n, entry.split("\n", 1)[0]) for n, entry in enumerate(ENTRIES, 1)]


class UsersDay(unittest.TestCase):
    def assert_ok(self, result):
        self.assertEqual((result.returncode, result.stderr), (0, ""), result.stderr)

    def test_today_is_one_entry_all_day_and_follows_the_local_date(self):
        for args, first, last in ((["-t"], 1, 312), (["--today", "-c", "11"], 303, 312), (["-tc", "2"], 49, 98)):
            with self.subTest(args=args):
                shown = run(*args)
                self.assert_ok(shown)
                self.assertIn(shown.stdout, ENTRIES[first - 1:last])
                self.assertEqual(run(*args).stdout, shown.stdout, "another entry on the same day")
        # 25 hours apart at every moment: never the same date, so never the same entry.
        east = run("--today", env={**os.environ, "TZ": "EAST-14"})
        west = run("--today", env={**os.environ, "TZ": "WEST+11"})
        self.assert_ok(east)
        self.assertNotEqual(east.stdout, west.stdout)

    def test_find_lists_the_entries_holding_the_text_in_any_case(self):
        for args in (["--find", "rain"], ["--find=RAIN"], ["--fi", "Rain"]):
            with self.subTest(args=args):
                result = run(*args)
                self.assert_ok(result)
                lines = result.stdout.splitlines()
                expected = [line for line, entry in zip(titles(), ENTRIES) if "rain" in entry.lower()]
                self.assertEqual(lines, expected)
        local = run("--find", "rain", "--category=2")
        self.assertEqual(local.stdout.splitlines(),
                         [line for line in expected if 49 <= int(line[:3]) <= 98])
        for args in (["--find", "qxzqj"], ["--find", ""], ["--find", "caf\u00e9"], ["--find", "rain", "-c", "11"]):
            with self.subTest(args=args):
                result = run(*args)
                self.assertEqual((result.returncode, result.stdout, result.stderr), (1, "", ""))

    def test_titles_are_the_table_of_contents(self):
        result = run("--titles")
        self.assert_ok(result)
        self.assertEqual(result.stdout.splitlines(), titles())
        self.assertEqual(result.stdout.splitlines()[:2], ["  1  Inventory of a Sleeping Face",
                                                          "  2  " + ENTRIES[1].split("\n")[0]])
        self.assertEqual(run("--titles", "-c", "11").stdout.splitlines(), titles()[302:])

    def test_fortune_is_every_entry_between_percent_lines(self):
        result = run("--fortune")
        self.assert_ok(result)
        self.assertEqual(result.stdout, "".join(entry + "%\n" for entry in ENTRIES))


class BadUse(unittest.TestCase):
    def test_each_bad_use_says_what_and_exits_2(self):
        in_range = " (must be in the range 1..312)"
        cases = [
            (["-x"], "invalid option -- 'x'"),
            (["--bogus"], "unrecognized option '--bogus'"),
            (["-n"], "option requires an argument -- 'n'"),
            (["--entry"], "option '--entry' requires an argument"),
            (["-r", "--category"], "option '--category' requires an argument"),
            (["--list=2"], "option '--list' doesn't allow an argument"),
            (["-n", "twelve"], "invalid entry number 'twelve'" + in_range),
            (["-n", "0"], "invalid entry number '0'" + in_range),
            (["-n", "313"], "invalid entry number '313'" + in_range),
            (["--entry=$139"], "invalid entry number '$139'" + in_range),
            # Past the number reader's limit, and what would wrap to entry 1 and entry 12 in 32 or 64 bits.
            (["-n", "4294967297"], "invalid entry number '4294967297'" + in_range),
            (["-n", "18446744073709551628"], "invalid entry number '18446744073709551628'" + in_range),
            (["-n", "99999999999999999999"], "invalid entry number '99999999999999999999'" + in_range),
            (["-r", "-c", "4294967297"], "invalid category '4294967297' (must be in the range 1..11)"),
            # Control bytes reach the terminal escaped, never raw.
            (["-n", "\x1b]2;x\x07"], "invalid entry number ''$'\\033'']2;x'$'\\a'" + in_range),
            (["--\x1b[2J"], "unrecognized option '--'$'\\033''[2J'"),
            (["\x9b" + "31m"], "extra operand ''$'\\302\\233''31m'"),
            (["-r", "-c", "0"], "invalid category '0' (must be in the range 1..11)"),
            (["-r", "-c", "12"], "invalid category '12' (must be in the range 1..11)"),
            (["-c", "3"], "--category is only for --random, --today, --find and --titles"),
            (["-n", "5", "-c", "3"], "--category is only for --random, --today, --find and --titles"),
            (["extra"], "extra operand 'extra'"),
            (["-l", "extra"], "extra operand 'extra'"),
            (["-l", "-n", "3"], "--list and --entry cannot be given together"),
            (["--today", "--titles"], "--today and --titles cannot be given together"),
            (["--find"], "option '--find' requires an argument"),
            (["--fortune", "-c", "1"], "--category is only for --random, --today, --find and --titles"),
            (["+313"], "invalid entry number '+313'" + in_range),
            (["--open=0"], "invalid entry number '0'" + in_range),
            (["--resume", "+3"], "--resume and +N cannot be given together"),
            (["--t"], "option '--t' is ambiguous; possibilities: '--today' '--titles'"),
        ]
        for args, problem in cases:
            with self.subTest(args=args):
                result = run(*args)
                self.assertEqual(result.returncode, 2)
                self.assertEqual(result.stdout, "")
                self.assertEqual(result.stderr, f"cordalune: {problem}\n{HINT}")


class WithoutATerminal(unittest.TestCase):
    def test_in_a_pipe(self):
        shell = f"'{binary()}' -n 12 | wc -l; '{binary()}' --list | tail -n 1"
        result = subprocess.run(["sh", "-c", shell], capture_output=True, text=True, timeout=10,
                                stdin=subprocess.DEVNULL)
        self.assertEqual(result.stdout.split("\n")[:2], ["10", "  11   303-312  The Humour of Love"])
        self.assertEqual(result.stderr, "")

    def test_without_term_and_with_stdin_closed(self):
        env = {k: v for k, v in os.environ.items() if k != "TERM"}
        result = subprocess.run([binary(), "-n", "12"], capture_output=True, text=True, env=env,
                                stdin=subprocess.DEVNULL, timeout=10)
        self.assertEqual((result.returncode, result.stdout), (0, ENTRIES[11]))

    def test_a_failed_write_is_reported(self):
        with open("/dev/full", "w") as full:
            result = subprocess.run([binary(), "--list"], stdout=full, stderr=subprocess.PIPE, text=True,
                                    stdin=subprocess.DEVNULL, timeout=10)
        self.assertEqual(result.returncode, 1)
        self.assertEqual(result.stderr, "cordalune: write error: No space left on device\n")

    def test_the_reader_alone_asks_for_a_terminal(self):
        result = run()
        self.assertEqual(result.returncode, 1)
        self.assertEqual(result.stdout, "")
        self.assertEqual(result.stderr, NOT_A_TERMINAL + " (or try -n N or -r)\n")

    def test_the_reader_on_a_terminal_refuses_a_redirected_output(self):
        """Standard input a terminal, standard output a file: nothing is written there, and the terminal keeps its modes."""
        master, slave = pty.openpty()
        try:
            before = termios.tcgetattr(slave)
            with subprocess.Popen(
                    [binary()], stdin=slave, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                    env={**os.environ, "TERM": "xterm-256color"}) as process:
                try:
                    out, err = process.communicate(timeout=10)
                except subprocess.TimeoutExpired:
                    process.kill()
                    out, err = process.communicate()
                    self.fail("the reader started on a redirected output")
            self.assertEqual((process.returncode, out, err.decode()), (1, b"", NOT_A_TERMINAL + " (or try -n N or -r)\n"))
            self.assertEqual(termios.tcgetattr(slave), before)
            self.assertEqual(select.select([master], [], [], 0)[0], [], "something was written to the terminal")
        finally:
            os.close(master)
            os.close(slave)

    def test_the_reader_on_a_terminal_refuses_input_from_a_pipe(self):
        master, slave = pty.openpty()
        try:
            result = subprocess.run([binary()], stdin=subprocess.DEVNULL, stdout=slave, stderr=subprocess.PIPE,
                                    env={**os.environ, "TERM": "xterm-256color"}, timeout=10)
            self.assertEqual((result.returncode, result.stderr.decode()), (1, NOT_A_TERMINAL + "\n"))
            self.assertEqual(select.select([master], [], [], 0)[0], [], "something was written to the terminal")
        finally:
            os.close(master)
            os.close(slave)

    def test_on_a_terminal_the_modes_stay_as_they_are(self):
        for args in (["--help"], ["-n", "12"], ["-l"], ["-r"], ["-t"], ["--titles"], ["-x"]):
            with self.subTest(args=args):
                master, slave = pty.openpty()
                try:
                    # An unusual starting mode, so that a set-up and restore would show.
                    attrs = termios.tcgetattr(slave)
                    attrs[3] &= ~termios.ECHO
                    termios.tcsetattr(slave, termios.TCSANOW, attrs)
                    before = termios.tcgetattr(slave)
                    process = subprocess.Popen([binary(), *args], stdin=slave, stdout=slave, stderr=slave,
                                               env={**os.environ, "TERM": "xterm-256color"})
                    output = b""
                    while process.poll() is None or select.select([master], [], [], 0)[0]:
                        if select.select([master], [], [], 0.05)[0]:
                            output += os.read(master, 65536)
                    self.assertEqual(termios.tcgetattr(slave), before)
                    self.assertNotIn(b"\x1b", output, "an escape sequence reached the terminal")
                    self.assertEqual(process.returncode, 2 if args == ["-x"] else 0)
                    if args == ["-n", "12"]:
                        self.assertEqual(output.decode(), ENTRIES[11].replace("\n", "\r\n"))
                finally:
                    os.close(master)
                    os.close(slave)


if __name__ == "__main__":
    unittest.main()
