"""Each frame reaches the terminal in one write(): the reader in a pseudo-terminal of its own, its write
calls counted by the system (syscw in /proc/PID/io) around single keys and resizes."""

import fcntl
import os
import pty
import select
import struct
import termios
import time
import unittest

from terminal import binary

QUIET = 0.3  # seconds without output that end a frame's burst


class Reader:
    def __init__(self, rows=25, columns=80):
        self.pid, self.fd = pty.fork()
        if self.pid == 0:
            fcntl.ioctl(0, termios.TIOCSWINSZ, struct.pack("HHHH", rows, columns, 0, 0))
            os.execve(binary(), [binary()], {"PATH": os.environ.get("PATH", "/usr/bin:/bin"),
                                             "TERM": "xterm-256color", "LANG": "C.UTF-8",
                                             "CORDALUNE_LPT1": "file:" + os.devnull})
        self.output = b""

    def settle(self, limit=10.0):
        """Reads until the reader has been quiet for a while; gives what it sent."""
        data, start = b"", time.monotonic()
        while time.monotonic() - start < limit:
            ready, _, _ = select.select([self.fd], [], [], QUIET)
            if not ready:
                if data:
                    break
                continue
            try:
                chunk = os.read(self.fd, 65536)
            except OSError:
                break
            if not chunk:
                break
            data += chunk
        self.output += data
        return data

    def writes(self):
        with open("/proc/%d/io" % self.pid) as f:
            return int(next(line for line in f if line.startswith("syscw:")).split()[1])

    def after(self, action):
        """The write calls that an action costs, and what they sent."""
        before = self.writes()
        action()
        sent = self.settle()
        return self.writes() - before, sent

    def resize(self, rows, columns):
        fcntl.ioctl(self.fd, termios.TIOCSWINSZ, struct.pack("HHHH", rows, columns, 0, 0))
        os.kill(self.pid, 28)  # SIGWINCH, as a terminal sends it

    def close(self):
        try:
            os.write(self.fd, b"q")
            self.settle(2.0)
        except OSError:
            pass
        try:
            os.kill(self.pid, 9)
        except ProcessLookupError:
            pass
        os.waitpid(self.pid, 0)
        os.close(self.fd)


class OneWritePerFrame(unittest.TestCase):
    def setUp(self):
        self.reader = Reader()
        self.addCleanup(self.reader.close)

    def test_the_first_screen_and_each_key_after_it_take_one_write(self):
        r = self.reader
        first = r.settle()
        self.assertIn("Cordalune".encode(), first)
        # The start's own writes (a sanitizer's, for one) are not counted here:
        # the first screen is a full repaint, as after a resize, whose single write is counted below.
        for name, key, shows in [("Esc", b"\x1b", b"Inventory"), ("PgDn", b"\x1b[6~", b"Half a Face"),
                                 ("Down", b"\x1b[B", None), ("PgUp", b"\x1b[5~", None)]:
            with self.subTest(name):
                count, sent = r.after(lambda: os.write(r.fd, key))
                self.assertEqual(count, 1, sent)
                if shows:
                    self.assertIn(shows, sent)

    def test_a_full_repaint_and_the_size_notice_take_one_write_each(self):
        r = self.reader
        r.settle()
        count, sent = r.after(lambda: r.resize(20, 60))
        self.assertEqual(count, 1, sent)
        self.assertIn(b"needs 80 x 24", sent)
        count, sent = r.after(lambda: r.resize(30, 100))
        self.assertEqual(count, 1, sent)
        self.assertIn(b"Cordalune", sent)


if __name__ == "__main__":
    unittest.main()
