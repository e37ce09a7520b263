"""The reader under faults from outside, on the real binary: signals that end it, a file size limit,
printer settings that lead nowhere sensible, and a print spooler that is slow or will not die.
Each ends with the terminal given back and the right exit code, or with the reader still going."""

import contextlib
import os
import shlex
import shutil
import signal
import tempfile
import time
import unittest
from unittest import mock

from terminal import SHELL_MARKER, Session, binary, read

TITLE = "- Cordalune (v1.9) -"
HEAD = b"\r\n\r\n        "


def write_script(path, body):
    with open(path, "w") as f:
        f.write("#!/bin/sh\n" + body)
    os.chmod(path, 0o755)


def children(pid):
    """The processes whose parent is pid, as (pid, state) pairs."""
    found = []
    for name in os.listdir("/proc"):
        if not name.isdigit():
            continue
        try:
            with open("/proc/%s/stat" % name) as f:
                fields = f.read().rsplit(")", 1)[1].split()
        except OSError:
            continue
        if int(fields[1]) == pid:
            found.append((int(name), fields[0]))
    return found


@contextlib.contextmanager
def limited_session(directory, limit_blocks, **options):
    """A session whose reader runs with `ulimit -f` set (in the shell's blocks of 512 or 1,024 bytes)."""
    wrapper = os.path.join(directory, "limited")
    write_script(wrapper, "ulimit -f %d\nexec %s \"$@\"\n" % (limit_blocks, shlex.quote(binary())))
    with mock.patch.dict(os.environ, {"CORDALUNE_BINARY": wrapper}):
        with Session(**options) as session:
            yield session


class FaultTest(unittest.TestCase):
    def setUp(self):
        # A short directory: typed names fit the 40-cell field.
        self.directory = tempfile.mkdtemp(prefix="cf-")
        self.addCleanup(shutil.rmtree, self.directory, True)

    def path(self, name):
        return os.path.join(self.directory, name)

    def browse(self, session):
        session.wait_for("Esc to exit")
        session.keys("Escape")
        session.wait_for_absence("Esc to exit")
        session.wait_for("Num: 1 ")

    def assert_terminal_restored(self, session):
        self.assertEqual(session.pane("alternate_on", "cursor_flag", "keypad_cursor_flag"), ["0", "1", "0"])
        self.assertLessEqual({"icanon", "echo", "isig"}, session.terminal_modes())

    def quit(self, session):
        session.keys("q")
        self.assertEqual(session.wait_for_exit(), 0)


class Signals(FaultTest):
    def test_signals_from_outside_restore_the_terminal_and_end_with_128_and_the_signal(self):
        for sent in (signal.SIGUSR1, signal.SIGXCPU, signal.SIGALRM, signal.SIGRTMIN + 2):
            with self.subTest(signal=int(sent)), Session() as s:
                self.browse(s)
                os.kill(s.pid(), sent)
                self.assertEqual(s.wait_for_exit(), 128 + sent)
                self.assert_terminal_restored(s)
                self.assertEqual(s.screen(), [SHELL_MARKER] + [""] * 24, "the shell's screen as it was")


class ShellLoop(FaultTest):
    def test_one_ctrl_c_stops_a_shell_loop_around_the_reader(self):
        # bash goes on with a loop when its child exits, even with 130, and stops it when the child dies by
        # the Ctrl+C that it saw too.
        if shutil.which("bash") is None:
            self.skipTest("needs bash")
        wrapper = self.path("loop")
        write_script(wrapper, "exec bash -c 'while :; do \"$0\"; done' %s\n" % shlex.quote(binary()))
        with mock.patch.dict(os.environ, {"CORDALUNE_BINARY": wrapper}), Session() as s:
            self.browse(s)
            s.keys("C-c")
            self.assertEqual(s.wait_for_exit(), 128 + signal.SIGINT)
            self.assert_terminal_restored(s)


class FileSizeLimit(FaultTest):
    def test_saving_past_the_limit_reports_a_write_error_and_printing_stays_silent(self):
        # Both files already hold more than the limit allows, so every write past their end fails.
        saved, printed = self.path("e.txt"), self.path("lpt.txt")
        filler = b"x" * 2048
        for name in (saved, printed):
            with open(name, "wb") as f:
                f.write(filler)
        with limited_session(self.directory, 1, env={"CORDALUNE_LPT1": "file:" + printed}) as s:
            self.browse(s)
            s.keys("t")
            s.wait_for("Filename to send to:")
            s.keys("-l", saved)
            s.keys("Enter")
            s.wait_for("Append to existing file? (Y/N) Y")
            s.keys("y")
            s.wait_for("File write error")
            s.keys("Escape")
            s.wait_for("Num: 1 ")
            # A message would hold the next key until Esc: PgDn arriving shows there was none.
            s.keys("p", "NPage")
            s.wait_for("Num: 2 ")
            self.assertEqual((read(saved), read(printed)), (filler, filler))
            self.quit(s)


class FilePrinter(FaultTest):
    def test_a_fifo_without_a_reader_neither_blocks_the_start_nor_takes_a_print(self):
        fifo = self.path("pipe")
        os.mkfifo(fifo)
        with Session(env={"CORDALUNE_LPT1": "file:" + fifo}) as s:
            self.browse(s)
            s.keys("p")
            s.wait_for("Printer not ready.  Press Esc.")
            s.keys("Escape")
            s.wait_for("Num: 1 ")
            self.quit(s)

    def test_a_terminal_as_the_printer_file_is_not_ready(self):
        with Session(env={"CORDALUNE_LPT1": "file:/dev/tty"}) as s:
            self.browse(s)
            page = s.screen()
            s.keys("p")
            s.wait_for("Printer not ready.  Press Esc.")
            s.keys("Escape")
            s.wait_until(lambda: s.screen() == page, "the page as it was")
            self.quit(s)

    def test_the_file_is_created_by_the_first_print_not_at_start(self):
        printed = self.path("lpt.txt")
        with Session(env={"CORDALUNE_LPT1": "file:" + printed}) as s:
            self.browse(s)
            self.assertIsNone(read(printed))
            s.keys("p")
            s.wait_until(lambda: (read(printed) or b"").startswith(HEAD), "the printed entry")
            self.quit(s)


class StalledWrites(FaultTest):
    """A FIFO whose reader holds it open but takes nothing, its buffer full, stands in for a file system whose
    writes never answer: the save waits, and a signal still ends the reader at once."""

    def full_fifo(self):
        fifo = self.path("p")
        os.mkfifo(fifo)
        reader = os.open(fifo, os.O_RDONLY | os.O_NONBLOCK)
        self.addCleanup(os.close, reader)
        filler = os.open(fifo, os.O_WRONLY | os.O_NONBLOCK)
        with contextlib.suppress(BlockingIOError):
            while True:
                os.write(filler, b"f" * 4096)
        os.close(filler)
        return fifo

    def test_ctrl_c_and_sigterm_end_the_reader_while_a_save_waits(self):
        cases = [("Ctrl+C", lambda s: s.keys("C-c"), 128 + signal.SIGINT),
                 ("SIGTERM", lambda s: os.kill(s.pid(), signal.SIGTERM), 128 + signal.SIGTERM)]
        for what, end, code in cases:
            with self.subTest(what), Session() as s:
                fifo = self.full_fifo()
                self.browse(s)
                s.keys("t")
                s.wait_for("Filename to send to:")
                s.keys("-l", fifo)
                s.keys("Enter")
                s.wait_for("Append to existing file? (Y/N) Y")
                s.keys("y")
                time.sleep(0.3)  # the write has begun and waits: nothing is drawn meanwhile
                self.assertTrue(s.running())
                end(s)
                self.assertEqual(s.wait_for_exit(), code)
                self.assert_terminal_restored(s)
            os.unlink(fifo)


class ForeignTerminal(FaultTest):
    """The reader run as nobody on root's terminal, as after su: it cannot open its terminal by name, so it
    writes its frames to the descriptor the shell gave it."""

    def test_a_terminal_that_cannot_be_opened_by_name_shows_the_page_and_lets_signals_through(self):
        if os.geteuid() != 0 or shutil.which("setpriv") is None:
            self.skipTest("needs root and setpriv, to run the reader as nobody")
        wrapper = self.path("as-nobody")
        write_script(wrapper, "exec setpriv --reuid=nobody --regid=nogroup --clear-groups %s \"$@\"\n"
                     % shlex.quote(binary()))
        cases = [("Q", lambda s: s.keys("q"), 0),
                 ("SIGTERM", lambda s: os.kill(s.pid(), signal.SIGTERM), 128 + signal.SIGTERM)]
        with mock.patch.dict(os.environ, {"CORDALUNE_BINARY": wrapper}):
            for what, end, code in cases:
                with self.subTest(what), Session() as s:
                    self.browse(s)
                    s.keys("NPage")
                    s.wait_for("Num: 2 ")
                    end(s)
                    self.assertEqual(s.wait_for_exit(), code)
                    self.assert_terminal_restored(s)


class Spooler(FaultTest):
    """A fake lp first on the PATH takes the job, says where it is, and then takes its time."""

    def fake_spooler(self, lp_first_line="", lpstat=None):
        fake = self.path("bin")
        os.mkdir(fake)
        write_script(os.path.join(fake, "lp"),
                     lp_first_line + "\ncat > '%s/job.tmp' && mv '%s/job.tmp' '%s/job'\n" % ((self.directory,) * 3)
                     + "echo $$ > '%s/lp.tmp' && mv '%s/lp.tmp' '%s/lp.pid'\nexec sleep 30\n" % ((self.directory,) * 3))
        if lpstat is not None:
            write_script(os.path.join(fake, "lpstat"), lpstat)
        self.addCleanup(self.kill_lp)
        return {"CORDALUNE_LPT1": None, "LPDEST": "desk" if lpstat is None else None, "PRINTER": None,
                "PATH": fake + os.pathsep + os.environ.get("PATH", "")}

    def kill_lp(self):
        pid = read(self.path("lp.pid"))
        if pid:
            with contextlib.suppress(ProcessLookupError):
                os.kill(int(pid), signal.SIGKILL)

    def print_entry(self, s):
        """P, then the job complete in lp's hands and lp still at work; its pid."""
        s.keys("p")
        s.wait_until(lambda: read(self.path("lp.pid")), "lp to take the job")
        self.assertTrue(read(self.path("job")).startswith(HEAD))
        lp = int(read(self.path("lp.pid")))
        os.kill(lp, 0)
        return lp

    def assert_no_zombie(self, s):
        self.assertEqual([state for _, state in children(s.pid()) if state == "Z"], [])

    def test_the_reader_goes_on_while_a_slow_lp_works_and_leaves_it_running_at_exit(self):
        with Session(env=self.fake_spooler()) as s:
            self.browse(s)
            lp = self.print_entry(s)
            s.keys("NPage")
            s.wait_for("Num: 2 ")
            self.assert_no_zombie(s)
            self.quit(s)
            os.kill(lp, 0)  # neither waited for nor killed

    def test_ctrl_c_and_sigterm_still_end_the_reader_while_a_stubborn_lp_works(self):
        cases = [("Ctrl+C", lambda s: s.keys("C-c"), 128 + signal.SIGINT),
                 ("SIGTERM", lambda s: os.kill(s.pid(), signal.SIGTERM), 128 + signal.SIGTERM)]
        for what, end, code in cases:
            with self.subTest(what), Session(env=self.fake_spooler("trap '' INT TERM HUP")) as s:
                self.browse(s)
                lp = self.print_entry(s)
                self.assert_no_zombie(s)
                end(s)
                self.assertEqual(s.wait_for_exit(), code)
                self.assert_terminal_restored(s)
                os.kill(lp, 0)
            self.kill_lp()
            shutil.rmtree(self.path("bin"), ignore_errors=True)
            for name in ("job", "lp.pid"):
                with contextlib.suppress(FileNotFoundError):
                    os.unlink(self.path(name))

    def test_typed_ahead_prints_run_one_lp_at_a_time(self):
        log = self.path("lp.log")
        fake = self.path("bin")
        os.mkdir(fake)
        write_script(os.path.join(fake, "lp"), "echo start >> '%s'\ncat > /dev/null\nsleep 0.3\necho end >> '%s'\n"
                     % (log, log))
        env = {"CORDALUNE_LPT1": None, "LPDEST": "desk", "PRINTER": None,
               "PATH": fake + os.pathsep + os.environ.get("PATH", "")}
        with Session(env=env) as s:
            self.browse(s)
            s.keys("p", "p", "p")
            s.wait_until(lambda: (read(log) or b"").count(b"end") == 3, "three jobs printed", timeout=15)
            self.assertEqual(read(log), b"start\nend\n" * 3)
            self.quit(s)

    def test_sigterm_ends_the_reader_at_once_while_lpstat_is_waited_for(self):
        started = self.path("lpstat.started")
        env = self.fake_spooler(lpstat="trap '' INT TERM HUP\n: > '%s'\nexec sleep 30\n" % started)
        with Session(env=env) as s:
            self.browse(s)
            s.keys("p")
            s.wait_until(lambda: os.path.exists(started), "lpstat to start")
            os.kill(s.pid(), signal.SIGTERM)
            # lpstat's own limit is 2 s: an end well before it is the signal acted on in the wait.
            self.assertEqual(s.wait_for_exit(timeout=1.0), 128 + signal.SIGTERM)
            self.assert_terminal_restored(s)

    def test_an_lpstat_that_never_answers_makes_the_printer_not_ready(self):
        env = self.fake_spooler(lpstat="trap '' INT TERM HUP\nexec sleep 30\n")
        with Session(env=env) as s:
            self.browse(s)
            s.keys("p")
            # lpstat is given 2 s to answer; the rest is room for a busy machine, not for a longer limit.
            s.wait_for("Printer not ready.  Press Esc.", timeout=5)
            s.keys("Escape")
            s.wait_for("Num: 1 ")
            self.assert_no_zombie(s)
            self.quit(s)


if __name__ == "__main__":
    unittest.main()
