"""Opening the reader where asked: on entry N with +N and --open, and with --resume on the entry shown when it
last quit, kept in $XDG_STATE_HOME/cordalune/last-entry. A state file that is missing, damaged or unreadable,
or a folder that cannot be written, never keeps the reader from starting, and nothing of it shows."""

import contextlib
import os
import shlex
import shutil
import signal
import subprocess
import tempfile
import unittest
from unittest import mock

from terminal import Session, binary

MENU = "Esc to exit"


def bar(entry):
    return " Num: %-4d " % entry


@contextlib.contextmanager
def reader(directory, *args, limit_blocks=None, **options):
    """A session whose reader is started with args (and under `ulimit -f` when a limit is given)."""
    wrapper = os.path.join(directory, "with-arguments")
    with open(wrapper, "w") as f:
        f.write("#!/bin/sh\n%sexec %s %s\n" % ("" if limit_blocks is None else "ulimit -f %d\n" % limit_blocks,
                                              shlex.quote(binary()), " ".join(shlex.quote(a) for a in args)))
    os.chmod(wrapper, 0o755)
    with mock.patch.dict(os.environ, {"CORDALUNE_BINARY": wrapper}):
        with Session(**options) as session:
            yield session


def can_mount():
    return os.geteuid() == 0 and shutil.which("mount") is not None


class Opening(unittest.TestCase):
    def setUp(self):
        self.directory = tempfile.mkdtemp(prefix="cordalune-resume-")
        self.addCleanup(shutil.rmtree, self.directory, True)
        self.state = os.path.join(self.directory, "state")
        self.file = os.path.join(self.state, "cordalune", "last-entry")

    def session(self, *args, **options):
        return reader(self.directory, *args, env={"XDG_STATE_HOME": self.state}, **options)

    def kept(self):
        try:
            with open(self.file) as f:
                return f.read()
        except FileNotFoundError:
            return None

    def assert_plain_start(self, s):
        """Entry 1 with the menu open, no message anywhere, as the reader always starts."""
        s.wait_for(MENU)
        screen = s.screen()
        self.assertTrue(screen[24].startswith(bar(1)), s.dump())
        self.assertEqual(s.stderr(), "")

    def quit_on(self, s, entry):
        s.keys("Escape")
        s.wait_for_absence(MENU)
        for _ in range(entry - 1):
            s.keys("NPage")
        s.wait_until(lambda: s.screen()[24].startswith(bar(entry)), "entry %d" % entry)
        s.keys("q")
        self.assertEqual(s.wait_for_exit(), 0)
        self.assertEqual(s.stderr(), "")

    def test_opens_on_the_entry_asked_for_with_the_menu_closed(self):
        for args in (["+57"], ["--open=57"], ["--open", "$39"]):
            with self.subTest(args=args), self.session(*args) as s:
                s.wait_until(lambda: s.screen()[24].startswith(bar(57)), "entry 57")
                self.assertNotIn(MENU, "\n".join(s.screen()))
                s.keys("NPage")
                s.wait_until(lambda: s.screen()[24].startswith(bar(58)), "the first key a command: entry 58")
                s.keys("q")
                self.assertEqual(s.wait_for_exit(), 0)
        self.assertEqual(self.kept(), "58\n")

    def test_resume_opens_where_the_reader_last_quit_however_it_quit(self):
        ends = [
            ("Q", lambda s: s.keys("q"), 0),
            ("Esc and Y", lambda s: (s.keys("Escape"), s.wait_for("Quit?"), s.keys("y")), 0),
            ("Ctrl+C", lambda s: s.keys("C-c"), 128 + signal.SIGINT),
            ("SIGTERM", lambda s: os.kill(s.pid(), signal.SIGTERM), 128 + signal.SIGTERM),
            ("SIGHUP", lambda s: os.kill(s.pid(), signal.SIGHUP), 128 + signal.SIGHUP),
        ]
        entry = 3
        with self.session() as s:
            self.quit_on(s, entry)
        for what, end, code in ends:
            with self.subTest(what), self.session("--resume") as s:
                s.wait_until(lambda: s.screen()[24].startswith(bar(entry)), "entry %d" % entry)
                self.assertNotIn(MENU, "\n".join(s.screen()))
                s.keys("NPage")
                entry += 1
                s.wait_until(lambda: s.screen()[24].startswith(bar(entry)), "entry %d" % entry)
                end(s)
                self.assertEqual(s.wait_for_exit(), code)
                self.assertEqual(self.kept(), "%d\n" % entry)
                self.assertEqual(sorted(os.listdir(os.path.dirname(self.file))), ["last-entry"])

    def test_without_resume_the_start_is_as_always(self):
        os.makedirs(os.path.dirname(self.file))
        with open(self.file, "w") as f:
            f.write("57\n")
        with self.session() as s:
            self.assert_plain_start(s)
            self.quit_on(s, 2)
        self.assertEqual(self.kept(), "2\n")

    def test_a_state_file_that_cannot_be_used_starts_the_reader_as_always(self):
        folder = os.path.dirname(self.file)

        def garbage():
            os.makedirs(folder)
            with open(self.file, "wb") as f:
                f.write(b"\x1b[2J57 lines\n")

        def directory():
            os.makedirs(self.file)

        def unreadable():
            garbage()
            with open(self.file, "w") as f:
                f.write("57\n")
            os.chmod(self.file, 0)

        cases = [("missing", lambda: None, "2\n"), ("garbage", garbage, "2\n"), ("a folder in its place", directory, None)]
        # Root reads whatever the permissions say; the unit tests meet them as a user.
        if os.geteuid() != 0:
            cases.append(("unreadable", unreadable, None))
        for what, make, kept in cases:
            with self.subTest(what):
                shutil.rmtree(self.state, ignore_errors=True)
                make()
                with self.session("--resume") as s:
                    self.assert_plain_start(s)
                    self.quit_on(s, 2)
                if kept is not None:
                    self.assertEqual(self.kept(), kept)
                self.assertEqual([n for n in os.listdir(folder) if n != "last-entry"], [], "a temporary file left")

    def assert_the_old_entry_stays(self, **session):
        """Entry 5 kept: the reader resumes there, quits on 6 and cannot keep it; 5 stays, with no file beside it."""
        with self.session("--resume", **session) as s:
            s.wait_until(lambda: s.screen()[24].startswith(bar(5)), "entry 5")
            self.assertEqual(s.stderr(), "")
            s.keys("NPage")
            s.wait_until(lambda: s.screen()[24].startswith(bar(6)), "entry 6")
            s.keys("q")
            self.assertEqual(s.wait_for_exit(), 0)
            self.assertEqual(s.stderr(), "")
        self.assertEqual(self.kept(), "5\n")
        self.assertEqual(sorted(os.listdir(os.path.dirname(self.file))), ["last-entry"])

    @contextlib.contextmanager
    def mounted(self, options):
        os.makedirs(self.state, exist_ok=True)
        result = subprocess.run(["mount", "-t", "tmpfs", "-o", options, "tmpfs", self.state], capture_output=True)
        if result.returncode != 0:
            self.skipTest("no tmpfs could be mounted: " + result.stderr.decode().strip())
        try:
            yield
        finally:
            subprocess.run(["umount", self.state], check=True)

    @unittest.skipUnless(can_mount(), "needs root to mount a small tmpfs")
    def test_a_full_disk_or_a_folder_that_cannot_be_written_keeps_the_old_entry(self):
        for what, options in (("a full disk", "size=4k,mode=0755"), ("a read-only folder", "ro,mode=0755")):
            with self.subTest(what), self.mounted("size=4k,mode=0755"):
                os.makedirs(os.path.dirname(self.file))
                with open(self.file, "w") as f:
                    f.write("5\n")
                if what == "a full disk":
                    with open(os.path.join(self.state, "filler"), "wb") as f:
                        with contextlib.suppress(OSError):
                            f.write(b"x" * 65536)
                else:
                    subprocess.run(["mount", "-o", "remount," + options, self.state], check=True)
                self.assert_the_old_entry_stays()

    def test_past_a_file_size_limit_the_old_entry_stays(self):
        """The same write failure without a mount: each write past the limit fails (EFBIG)."""
        os.makedirs(os.path.dirname(self.file))
        with open(self.file, "w") as f:
            f.write("5\n")
        self.assert_the_old_entry_stays(limit_blocks=0)


if __name__ == "__main__":
    unittest.main()
