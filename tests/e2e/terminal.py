"""The end-to-end harness: runs the built reader in a detached tmux session of a chosen size
and environment, types keys by tmux name, and reads the screen back as rows of text and the
bytes the reader wrote. Rows and columns are 0-based here, as tmux counts them; a screen is a
list of rows. The binary comes from CORDALUNE_BINARY.

Every session cleans up after itself (its tmux server, the reader, its temporary directory) however it
ends: on leaving its `with` block, or at once when starting it or waiting on it fails before the block was
entered. When the run ends, any server of this run still alive is killed and the run fails loudly."""

import atexit
import os
import re
import shlex
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import uuid

# What the shell prints before starting the reader: still on screen means the reader never took
# the terminal over (or gave back the screen it found); gone means the reader cleared it.
SHELL_MARKER = "shell-before-the-reader"

DEFAULT_TIMEOUT = 10.0

# The reader under test is built with the sanitizers: a crash made on purpose then ends in the sanitizer's
# report and exit code.
SANITIZED = bool(os.environ.get("CORDALUNE_SANITIZED"))
CRASH_EXIT = 1 if SANITIZED else 128 + signal.SIGSEGV


def read(path):
    """A file's bytes, or None where there is no such file."""
    try:
        with open(path, "rb") as f:
            return f.read()
    except FileNotFoundError:
        return None


def binary():
    path = os.environ.get("CORDALUNE_BINARY")
    if not path:
        raise RuntimeError("set CORDALUNE_BINARY to the built reader")
    return path


class Style:
    """How one cell looks in a colour capture: colours as SGR numbers (0-15, None for default), or as
    (red, green, blue) where the colour was sent as RGB."""

    def __init__(self):
        self.fg = None
        self.bg = None
        self.bold = self.underline = self.blink = self.reverse = False

    def copy(self):
        other = Style()
        other.__dict__.update(self.__dict__)
        return other

    def __repr__(self):
        return "Style(%r)" % self.__dict__


_SGR = re.compile(r"\x1b\[([0-9;:]*)m")


def _apply_sgr(style, parameters):
    codes = [int(p) if p else 0 for p in parameters.replace(":", ";").split(";")]
    i = 0
    while i < len(codes):
        c = codes[i]
        if c == 0:
            style.__init__()
        elif c == 1:
            style.bold = True
        elif c == 4:
            style.underline = True
        elif c == 5:
            style.blink = True
        elif c == 7:
            style.reverse = True
        elif c == 22:
            style.bold = False
        elif c == 24:
            style.underline = False
        elif c == 25:
            style.blink = False
        elif c == 27:
            style.reverse = False
        elif 30 <= c <= 37:
            style.fg = c - 30
        elif 90 <= c <= 97:
            style.fg = c - 90 + 8
        elif c == 39:
            style.fg = None
        elif 40 <= c <= 47:
            style.bg = c - 40
        elif 100 <= c <= 107:
            style.bg = c - 100 + 8
        elif c == 49:
            style.bg = None
        elif c in (38, 48) and i + 2 < len(codes) and codes[i + 1] == 5:
            setattr(style, "fg" if c == 38 else "bg", codes[i + 2])
            i += 2
        elif c in (38, 48) and i + 4 < len(codes) and codes[i + 1] == 2:
            setattr(style, "fg" if c == 38 else "bg", tuple(codes[i + 2:i + 5]))
            i += 4
        i += 1


def styled_row(line, style=None):
    """One row of `capture-pane -e` output as (character, Style) pairs. tmux writes each row's attributes as
    changes from the cell before, the last of the row above included: style is the one a row starts in, and
    is left as the row ends."""
    cells = []
    style = style if style is not None else Style()
    position = 0
    for match in _SGR.finditer(line):
        for ch in re.sub(r"\x1b[^m]*?[A-Za-z]|[\x0e\x0f]", "", line[position:match.start()]):
            cells.append((ch, style.copy()))
        _apply_sgr(style, match.group(1))
        position = match.end()
    for ch in re.sub(r"\x1b[^m]*?[A-Za-z]|[\x0e\x0f]", "", line[position:]):
        cells.append((ch, style.copy()))
    return cells


# The tmux sockets of every session this run has started, and the sessions not yet closed.
_sockets = set()
_open_sessions = set()


def _tmux_environment():
    environment = {k: v for k, v in os.environ.items() if k not in ("TMUX", "TMUX_PANE")}
    environment["LANG"] = "C.UTF-8"
    return environment


def _server_alive(socket):
    try:
        result = subprocess.run(["tmux", "-L", socket, "-f", os.devnull, "list-sessions"], capture_output=True,
                                env=_tmux_environment(), timeout=DEFAULT_TIMEOUT)
    except subprocess.TimeoutExpired:
        return True  # there, but not answering
    return result.returncode == 0


def leftovers():
    """What this run has left behind: descriptions of live tmux servers and sessions never closed."""
    found = ["tmux server %s" % socket for socket in sorted(_sockets) if _server_alive(socket)]
    found += ["session in %s, never closed" % session.directory for session in list(_open_sessions)]
    return found


def assert_nothing_left():
    """Fails, after cleaning up, when any server or session of this run is still there."""
    found = leftovers()
    for session in list(_open_sessions):
        session.close()
    for socket in sorted(_sockets):
        if _server_alive(socket):
            subprocess.run(["tmux", "-L", socket, "-f", os.devnull, "kill-server"], capture_output=True,
                           env=_tmux_environment(), timeout=DEFAULT_TIMEOUT)
    if found:
        raise AssertionError("the end-to-end run left behind: " + "; ".join(found))


# A test module may also name this its tearDownModule to check after its own tests.
tearDownModule = assert_nothing_left


@atexit.register
def _check_at_exit():
    try:
        assert_nothing_left()
    except AssertionError as failure:
        sys.stderr.write("\n*** %s\n" % failure)
        sys.stderr.flush()
        os._exit(1)


class Session:
    """The reader running in its own tmux server. Use as a context manager."""

    def __init__(self, width=80, height=25, env=None, term="tmux-256color", stdin_from_pipe=False, job_control=False,
                 crash=False):
        """job_control: the reader is typed into an interactive shell and runs as a job of its own, so that
        Ctrl+Z stops it and fg brings it back; otherwise the pane's only shell starts it, and the system drops
        its stops. The job is the reader alone: a wrapper in it would stop first and let the shell write on
        the reader's screen.
        crash: the test crashes the reader on purpose; a sanitizer's report of it goes to the session's own
        directory (crash_report), not among the run's reports, which fail it."""
        self.width, self.height = width, height
        self.job_control = job_control
        self.socket = "cordalune-e2e-" + uuid.uuid4().hex[:12]
        self.target = "reader"
        self.started = False
        self._entered = False
        self._closed = False
        binary()  # before anything is made that would need cleaning up
        self.directory = tempfile.mkdtemp(prefix="cordalune-e2e-")
        _open_sessions.add(self)
        settings = {
            "TERM": term,
            "LANG": "C.UTF-8",
            "LC_ALL": None,
            "CORDALUNE_DISPLAY": None,
            "NO_COLOR": None,
            "CORDALUNE_LPT1": "file:" + os.path.join(self.directory, "printer.txt"),
            "ESCDELAY": None,
            # Where the reader keeps the entry it quit on: the session's own, never the user's.
            "XDG_STATE_HOME": os.path.join(self.directory, "state"),
        }
        if crash and SANITIZED:
            settings["ASAN_OPTIONS"] = "log_path=" + os.path.join(self.directory, "crash")
        settings.update(env or {})
        try:
            self._write_wrapper(settings, stdin_from_pipe)
        except BaseException:
            self.close()
            raise

    def _path(self, name):
        return os.path.join(self.directory, name)

    def _write_wrapper(self, settings, stdin_from_pipe):
        # Like an interactive shell, the wrapper outlives a Ctrl+C meant for the reader; a trapped signal
        # is back to its default in the reader, so the reader still gets it.
        lines = ["#!/bin/sh", "trap : INT QUIT"]
        for name, value in settings.items():
            lines.append("unset %s" % name if value is None else "export %s=%s" % (name, shlex.quote(value)))
        start = "sh -c 'echo $$ > \"$0\"; exec \"$1\"' %s %s 2> %s" % (
            shlex.quote(self._path("pid")), shlex.quote(binary()), shlex.quote(self._path("stderr")))
        reader = [
            ("echo | " if stdin_from_pipe else "") + start,
            "echo \"exit:$?\" > %s" % shlex.quote(self._path("exit")),
            # What the shell finds after the reader: its terminal modes, read from the pane's own tty.
            "stty -a > %s 2>&1" % shlex.quote(self._path("stty")),
        ]
        lines.append("printf '%s\\n'" % SHELL_MARKER)
        if self.job_control:
            with open(self._path("reader.sh"), "w") as script:
                script.write("echo $$ > %s\nexec %s 2> %s\n" % (
                    shlex.quote(self._path("pid")), shlex.quote(binary()), shlex.quote(self._path("stderr"))))
            lines += ["unset ENV", "export PS1='$ '", "exec sh -i"]
        else:
            lines += reader + ["exec sleep 3600"]
        with open(self._path("run.sh"), "w") as script:
            script.write("\n".join(lines) + "\n")

    # --- tmux

    def tmux(self, *arguments, check=True):
        result = subprocess.run(["tmux", "-u", "-L", self.socket, "-f", os.devnull, *arguments],
                                capture_output=True, text=True, env=_tmux_environment(), timeout=DEFAULT_TIMEOUT)
        if check and result.returncode != 0:
            raise RuntimeError("tmux %s failed: %s" % (" ".join(arguments), result.stderr.strip()))
        return result.stdout

    def start(self):
        if self.started:
            return self
        self.started = True
        _sockets.add(self.socket)
        with self._closed_on_failure():
            # In the same command as the session, so the pane's output is recorded from its first byte.
            self.tmux("new-session", "-d", "-s", self.target, "-x", str(self.width), "-y", str(self.height),
                      "sh", self._path("run.sh"), ";", "set", "-sg", "escape-time", "10",
                      ";", "pipe-pane", "-o", "cat > %s" % shlex.quote(self._path("output")))
            if self.job_control:
                self.tmux("send-keys", "-t", self.target, "-l", "sh %s" % shlex.quote(self._path("reader.sh")))
                self.keys("Enter")
        return self

    def close(self):
        """Ends the tmux server and the reader and removes the directory; safe to call more than once."""
        if self._closed:
            return
        self._closed = True
        _open_sessions.discard(self)
        try:
            if self.started:
                self._end_server()
        finally:
            shutil.rmtree(self.directory, ignore_errors=True)

    def _end_server(self):
        reader = (self._file("pid") or "").strip()
        try:
            # tmux leaves its socket file behind when the server is killed.
            socket_path = self.tmux("display-message", "-p", "#{socket_path}", check=False).strip()
            self.tmux("kill-server", check=False)
        except subprocess.TimeoutExpired:
            socket_path = None
        if socket_path and os.path.exists(socket_path):
            os.unlink(socket_path)
        if reader.isdigit():
            self._end_reader(int(reader))

    @staticmethod
    def _end_reader(pid):
        """The reader goes with its terminal; one that has not within two seconds is killed."""
        def ours():
            try:
                return os.path.realpath("/proc/%d/exe" % pid) == os.path.realpath(binary())
            except OSError:
                return False
        deadline = time.monotonic() + 2.0
        while ours() and time.monotonic() < deadline:
            time.sleep(0.02)
        if ours():
            try:
                os.kill(pid, signal.SIGKILL)
            except OSError:
                pass

    class _ClosedOnFailure:
        def __init__(self, session):
            self.session = session

        def __enter__(self):
            return self.session

        def __exit__(self, kind, value, traceback):
            if kind is not None and not self.session._entered:
                self.session.close()
            return False

    def _closed_on_failure(self):
        """Outside its `with` block nothing else would close the session when a step fails: close it then."""
        return Session._ClosedOnFailure(self)

    def __enter__(self):
        self.start()  # closes the session itself when it fails
        self._entered = True
        return self

    def __exit__(self, *exception):
        self.close()

    # --- input

    def keys(self, *names):
        """Keys by tmux name: Escape, Enter, NPage, F1, C-c, M-x, or plain characters."""
        self.tmux("send-keys", "-t", self.target, *names)

    def send_bytes(self, data):
        """Bytes as a terminal would send them, for sequences tmux has no key name for."""
        self.tmux("send-keys", "-t", self.target, "-H", *("%02x" % b for b in data))

    def resize(self, width, height):
        self.tmux("resize-window", "-t", self.target, "-x", str(width), "-y", str(height))
        self.width, self.height = width, height

    # --- output

    def screen(self):
        """The visible screen as rows of text, trailing blanks cut, always `height` rows."""
        rows = self.tmux("capture-pane", "-p", "-t", self.target).split("\n")[: self.height]
        return [row.rstrip() for row in rows] + [""] * (self.height - len(rows))

    def styled_screen(self):
        """The visible screen with colours and attributes, as rows of (character, Style)."""
        rows = self.tmux("capture-pane", "-p", "-e", "-t", self.target).split("\n")[: self.height]
        style = Style()
        return [styled_row(row, style) for row in rows]

    def pane(self, *names):
        """tmux format values of the pane, e.g. pane("cursor_x", "cursor_flag")."""
        text = self.tmux("display-message", "-p", "-t", self.target, "\t".join("#{%s}" % n for n in names))
        return text.rstrip("\n").split("\t")

    def dump(self):
        return "\n".join("%2d|%s" % (i + 1, row) for i, row in enumerate(self.screen()))

    def wait_until(self, condition, what, timeout=DEFAULT_TIMEOUT):
        with self._closed_on_failure():
            deadline = time.monotonic() + timeout
            while True:
                if condition():
                    return
                if time.monotonic() > deadline:
                    raise AssertionError("timed out waiting for %s; the screen:\n%s" % (what, self.dump()))
                time.sleep(0.05)

    def wait_for(self, text, timeout=DEFAULT_TIMEOUT):
        self.wait_until(lambda: any(text in row for row in self.screen()), repr(text), timeout)

    def wait_for_absence(self, text, timeout=DEFAULT_TIMEOUT):
        self.wait_until(lambda: not any(text in row for row in self.screen()), "%r to go" % text, timeout)

    def _file(self, name):
        try:
            with open(self._path(name)) as f:
                return f.read()
        except FileNotFoundError:
            return None

    def output(self):
        """Every byte the pane has been sent so far, as tmux passed it on."""
        try:
            with open(self._path("output"), "rb") as f:
                return f.read()
        except FileNotFoundError:
            return b""

    def wait_for_exit(self, timeout=DEFAULT_TIMEOUT):
        """The reader's exit code, once the shell behind it has recorded it with the terminal modes."""
        if self.job_control and self._file("exit") is None:
            # The shell's last command was the reader's job (or fg of it): its status is the reader's.
            self.wait_until(lambda: not self._alive(), "the reader to end", timeout)
            self.tmux("send-keys", "-t", self.target, "-l",
                      "echo \"exit:$?\" > %s; stty -a > %s 2>&1" % (shlex.quote(self._path("exit")),
                                                                   shlex.quote(self._path("stty"))))
            self.keys("Enter")
        self.wait_until(lambda: (self._file("exit") or "").startswith("exit:") and self._file("stty"),
                        "the reader to end", timeout)
        return int(self._file("exit").strip()[len("exit:"):])

    def running(self):
        """Whether the reader is still there: the shell has not yet recorded its exit."""
        return self._file("exit") is None

    def _state(self):
        """The reader's process state as the system reports it (R, S, T, Z, ...), or None once it is gone."""
        try:
            with open("/proc/%d/stat" % self.pid()) as f:
                return f.read().rsplit(")", 1)[1].split()[0]
        except OSError:  # gone before or while it was read
            return None

    def stopped(self):
        """Whether the reader is stopped, as a job stopped by Ctrl+Z is."""
        return self._state() == "T"

    def _alive(self):
        return self._state() not in (None, "Z")

    def pid(self):
        self.wait_until(lambda: (self._file("pid") or "").strip().isdigit(), "the reader to start")
        return int(self._file("pid"))

    def crash_report(self):
        """What a sanitizer wrote of a crash made on purpose (empty in a build without sanitizers)."""
        return "".join(read(os.path.join(self.directory, name)).decode(errors="replace")
                       for name in os.listdir(self.directory) if name.startswith("crash"))

    def stderr(self):
        return self._file("stderr") or ""

    def terminal_modes(self):
        """The words of `stty -a` as the shell found them after the reader ended."""
        return set((self._file("stty") or "").replace(";", " ").split())
