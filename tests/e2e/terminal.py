"""The end-to-end harness: runs the built reader in a detached tmux session of a chosen size
and environment, types keys by tmux name, and reads the screen back as rows of text and the
bytes the reader wrote. Rows and columns are 0-based here, as tmux counts them; a screen is a
list of rows. The binary comes from CORDALUNE_BINARY."""

import os
import re
import shlex
import shutil
import subprocess
import tempfile
import time
import uuid

# What the shell prints before starting the reader: still on screen means the reader never took
# the terminal over (or gave back the screen it found); gone means the reader cleared it.
SHELL_MARKER = "shell-before-the-reader"

DEFAULT_TIMEOUT = 10.0


def binary():
    path = os.environ.get("CORDALUNE_BINARY")
    if not path:
        raise RuntimeError("set CORDALUNE_BINARY to the built reader")
    return path


class Style:
    """How one cell looks in a colour capture: colours as SGR numbers (0-15, None for default)."""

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
        i += 1


def styled_row(line):
    """One row of `capture-pane -e` output as (character, Style) pairs."""
    cells = []
    style = Style()
    position = 0
    for match in _SGR.finditer(line):
        for ch in re.sub(r"\x1b[^m]*?[A-Za-z]|[\x0e\x0f]", "", line[position:match.start()]):
            cells.append((ch, style.copy()))
        _apply_sgr(style, match.group(1))
        position = match.end()
    for ch in re.sub(r"\x1b[^m]*?[A-Za-z]|[\x0e\x0f]", "", line[position:]):
        cells.append((ch, style.copy()))
    return cells


class Session:
    """The reader running in its own tmux server. Use as a context manager."""

    def __init__(self, width=80, height=25, env=None, term="tmux-256color", stdin_from_pipe=False, job_control=False):
        """job_control: the reader is typed into an interactive shell and runs as a job of its own, so that
        Ctrl+Z stops it and fg brings it back; otherwise the pane's only shell starts it, and the system drops
        its stops. The job is the reader alone: a wrapper in it would stop first and let the shell write on
        the reader's screen."""
        self.width, self.height = width, height
        self.job_control = job_control
        self.directory = tempfile.mkdtemp(prefix="cordalune-e2e-")
        self.socket = "cordalune-e2e-" + uuid.uuid4().hex[:12]
        self.target = "reader"
        self.started = False
        settings = {
            "TERM": term,
            "LANG": "C.UTF-8",
            "LC_ALL": None,
            "CORDALUNE_DISPLAY": None,
            "CORDALUNE_LPT1": "file:" + os.path.join(self.directory, "printer.txt"),
            "ESCDELAY": None,
        }
        settings.update(env or {})
        self._write_wrapper(settings, stdin_from_pipe)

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
        environment = {k: v for k, v in os.environ.items() if k not in ("TMUX", "TMUX_PANE")}
        environment["LANG"] = "C.UTF-8"
        result = subprocess.run(["tmux", "-u", "-L", self.socket, "-f", os.devnull, *arguments],
                                capture_output=True, text=True, env=environment, timeout=DEFAULT_TIMEOUT)
        if check and result.returncode != 0:
            raise RuntimeError("tmux %s failed: %s" % (" ".join(arguments), result.stderr.strip()))
        return result.stdout

    def start(self):
        if self.started:
            return self
        self.started = True
        # In the same command as the session, so the pane's output is recorded from its first byte.
        self.tmux("new-session", "-d", "-s", self.target, "-x", str(self.width), "-y", str(self.height),
                  "sh", self._path("run.sh"), ";", "set", "-sg", "escape-time", "10",
                  ";", "pipe-pane", "-o", "cat > %s" % shlex.quote(self._path("output")))
        if self.job_control:
            self.tmux("send-keys", "-t", self.target, "-l", "sh %s" % shlex.quote(self._path("reader.sh")))
            self.keys("Enter")
        return self

    def close(self):
        # tmux leaves its socket file behind when the server is killed.
        socket_path = self.tmux("display-message", "-p", "#{socket_path}", check=False).strip()
        self.tmux("kill-server", check=False)
        shutil.rmtree(self.directory, ignore_errors=True)
        if socket_path and os.path.exists(socket_path):
            os.unlink(socket_path)

    def __enter__(self):
        return self.start()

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
        return [styled_row(row) for row in rows]

    def pane(self, *names):
        """tmux format values of the pane, e.g. pane("cursor_x", "cursor_flag")."""
        text = self.tmux("display-message", "-p", "-t", self.target, "\t".join("#{%s}" % n for n in names))
        return text.rstrip("\n").split("\t")

    def dump(self):
        return "\n".join("%2d|%s" % (i + 1, row) for i, row in enumerate(self.screen()))

    def wait_until(self, condition, what, timeout=DEFAULT_TIMEOUT):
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

    def stderr(self):
        return self._file("stderr") or ""

    def terminal_modes(self):
        """The words of `stty -a` as the shell found them after the reader ended."""
        return set((self._file("stty") or "").replace(";", " ").split())
