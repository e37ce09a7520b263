#!/usr/bin/env python3
"""The reader beside less paging the anthology's text, in one run, each in a pseudo-terminal of 80 x 25
(TERM=xterm-256color), starts interleaved, medians reported:
  writes      write() calls of the whole start (to any file) and of one page down or one Down
              (syscw of /proc/PID/io)
  first byte  ms from start to the first byte on the terminal
  screen      ms from start to the last byte of the first screen
  PgDn, Down  ms from the key to the last byte of the screen it brings
  bytes       sent for one page down, one line down
  PSS, RSS    KiB, from /proc/PID/smaps_rollup once paging
  idle        CPU ms and wake-ups (context switches) in IDLE seconds of waiting
and the reader's figures as ratios to less'.
Keys are pressed in SESSIONS sessions of each program at once, one press each in turn: a process's place in
memory alone can move its key times by a tenth, and the machine's moments fall on both alike. The keys are
what a terminal sends: Down as ESC O B once a program has switched the cursor keys to application mode,
as both do.
Usage: terminal_bench.py PATH-OF-THE-READER [STARTS]"""
import fcntl
import glob
import os
import select
import shutil
import statistics
import struct
import sys
import tempfile
import termios
import time

QUIET = 0.25  # seconds without output that end a burst
IDLE = 3.0    # seconds of idling measured
KEYS = 20     # presses of each key measured per session
SESSIONS = 5  # sessions of each program measured side by side
PAGE_DOWN = b'\x1b[6~'
APPLICATION_CURSOR_KEYS = b'\x1b[?1h'  # DECCKM set: the terminal sends ESC O for the arrows


def spawn(argv, env):
    """Starts a program on a new pseudo-terminal of 80 x 25 as its session's controlling terminal.
    posix_spawn, not fork: copying this Python process would cost more than the programs measured."""
    master, slave = os.openpty()
    fcntl.ioctl(slave, termios.TIOCSWINSZ, struct.pack('HHHH', 25, 80, 0, 0))
    path = os.ttyname(slave)
    start = time.monotonic()
    pid = os.posix_spawn(argv[0], argv, env, setsid=True, file_actions=[
        (os.POSIX_SPAWN_OPEN, 0, path, os.O_RDWR, 0),
        (os.POSIX_SPAWN_DUP2, 0, 1), (os.POSIX_SPAWN_DUP2, 0, 2),
        (os.POSIX_SPAWN_CLOSE, master), (os.POSIX_SPAWN_CLOSE, slave)])
    os.close(slave)
    return pid, master, start


def burst(fd, limit=10.0):
    """Reads until the output has been quiet for QUIET seconds: the bytes, when the first and last came."""
    data, first, last, start = b'', None, None, time.monotonic()
    while time.monotonic() - start < limit:
        ready, _, _ = select.select([fd], [], [], QUIET)
        if not ready:
            if data:
                break
            continue
        try:
            chunk = os.read(fd, 65536)
        except OSError:
            break
        if not chunk:
            break
        now = time.monotonic()
        first = first or now
        data += chunk
        last = now
    return data, first, last


def proc_value(pid, name, field):
    with open(f'/proc/{pid}/{name}') as f:
        for line in f:
            if line.startswith(field + ':'):
                return int(line.split()[1])
    return 0


def writes(pid):
    return proc_value(pid, 'io', 'syscw')


def ticks(pid):
    with open(f'/proc/{pid}/stat') as f:
        fields = f.read().rsplit(')', 1)[1].split()
    return int(fields[11]) + int(fields[12])


def switches(pid):
    return proc_value(pid, 'status', 'voluntary_ctxt_switches') + proc_value(pid, 'status', 'nonvoluntary_ctxt_switches')


def finish(pid, fd, quit_key):
    try:
        os.write(fd, quit_key)
        burst(fd, 2.0)
    except OSError:
        pass
    try:
        os.kill(pid, 9)
    except ProcessLookupError:
        pass
    os.waitpid(pid, 0)
    os.close(fd)


def start_once(argv, env, quit_key):
    """First byte and first screen complete, in ms, and the writes it took."""
    pid, fd, start = spawn(argv, env)
    _, first, last = burst(fd)
    count = writes(pid)
    finish(pid, fd, quit_key)
    return (first - start) * 1000, (last - start) * 1000, count


def key_latency(pid, fd, key):
    """ms from the key to the last byte of its screen, the bytes and the writes it cost."""
    before = writes(pid)
    sent = time.monotonic()
    os.write(fd, key)
    data, _, last = burst(fd)
    return ((last - sent) * 1000 if last else float('nan')), len(data), writes(pid) - before


def open_session(argv, env, before_keys):
    """A program started and brought to its first page; its pid, terminal, and the Down key its terminal sends."""
    pid, fd, _ = spawn(argv, env)
    shown, _, _ = burst(fd)
    for key in before_keys:
        os.write(fd, key)
        more, _, _ = burst(fd)
        shown += more
    down = b'\x1bOB' if APPLICATION_CURSOR_KEYS in shown else b'\x1b[B'
    return pid, fd, down


def sessions(programs, env):
    """Key times, bytes and writes, memory and idling of SESSIONS sessions of each program, keys interleaved."""
    opened = {name: [open_session(argv, env, before) for _ in range(SESSIONS)]
              for name, (argv, before, _) in programs.items()}
    pages = {name: [] for name in programs}
    downs = {name: [] for name in programs}
    for which, kept in ((PAGE_DOWN, pages), (None, downs)):
        for _ in range(KEYS):
            for index in range(SESSIONS):
                for name in programs:
                    pid, fd, down = opened[name][index]
                    kept[name].append(key_latency(pid, fd, which or down))
    rows = {name: {'pids': [pid for pid, _, _ in opened[name]]} for name in programs}
    before = {pid: (ticks(pid), switches(pid)) for name in programs for pid in rows[name]['pids']}
    time.sleep(IDLE)
    for name, (_, _, quit_key) in programs.items():
        pids = rows[name].pop('pids')
        cpu = statistics.median((ticks(pid) - before[pid][0]) * 1000 / os.sysconf('SC_CLK_TCK') for pid in pids)
        wakeups = statistics.median(switches(pid) - before[pid][1] for pid in pids)
        for pid, fd, _ in opened[name]:
            finish(pid, fd, quit_key)
        p, d = pages[name], downs[name]
        rows[name] = {
            'PgDn ms': statistics.median(x[0] for x in p),
            'Down ms': statistics.median(x[0] for x in d),
            'bytes/PgDn': statistics.median(x[1] for x in p),
            'bytes/Down': statistics.median(x[1] for x in d),
            'writes/PgDn': statistics.median(x[2] for x in p),
            'writes/Down': statistics.median(x[2] for x in d),
            'idle CPU ms': cpu, 'idle wake-ups': wakeups,
        }
    return rows


def memory(argv, env, before_keys, quit_key):
    """PSS and RSS of one session alone, paging: sessions side by side would share their pages out."""
    pid, fd, _ = open_session(argv, env, before_keys)
    for _ in range(KEYS):
        key_latency(pid, fd, PAGE_DOWN)
    figures = {'PSS KiB': proc_value(pid, 'smaps_rollup', 'Pss'), 'RSS KiB': proc_value(pid, 'smaps_rollup', 'Rss')}
    finish(pid, fd, quit_key)
    return figures


def main():
    reader = os.path.abspath(sys.argv[1])
    starts = int(sys.argv[2]) if len(sys.argv) > 2 else 31
    anthology = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'store', 'anthology')
    env = {'PATH': os.environ.get('PATH', '/usr/bin:/bin'), 'TERM': 'xterm-256color', 'LANG': 'C.UTF-8',
           'HOME': tempfile.gettempdir(), 'LESSHISTFILE': '-', 'CORDALUNE_LPT1': 'file:' + os.devnull}
    less = shutil.which('less')
    text = tempfile.NamedTemporaryFile('wb', suffix='.txt', delete=False)
    for path in sorted(glob.glob(os.path.join(anthology, '*.txt'))):
        with open(path, 'rb') as f:
            text.write(f.read())
    text.close()
    programs = {'cordalune': ([reader], [b'\x1b'], b'q')}
    if less:
        programs['less'] = ([less, text.name], [], b'q')
    try:
        starts_seen = {name: [] for name in programs}
        for _ in range(starts):
            for name, (argv, _, quit_key) in programs.items():
                starts_seen[name].append(start_once(argv, env, quit_key))
        keyed = sessions(programs, env)
        rows = {}
        for name in programs:
            rows[name] = {
                'writes/start': statistics.median(s[2] for s in starts_seen[name]),
                'first byte ms': statistics.median(s[0] for s in starts_seen[name]),
                'screen ms': statistics.median(s[1] for s in starts_seen[name]),
                **keyed[name],
                **memory(programs[name][0], env, programs[name][1], programs[name][2]),
            }
    finally:
        os.unlink(text.name)
    columns = list(rows['cordalune'])
    print(f'{starts} interleaved starts, {SESSIONS} sessions side by side with {KEYS} presses of each key, medians; '
          f'pty 80 x 25, TERM=xterm-256color')
    print(f"{'':<16}" + ''.join(f'{name:>12}' for name in rows) + ('  reader/less' if 'less' in rows else ''))
    for column in columns:
        line = f'{column:<16}' + ''.join(f'{rows[name][column]:>12.2f}' if isinstance(rows[name][column], float)
                                          else f'{rows[name][column]:>12}' for name in rows)
        if 'less' in rows:
            ours, theirs = rows['cordalune'][column], rows['less'][column]
            line += f'{ours / theirs:>13.2f}' if theirs else f"{'-':>13}"
        print(line)


if __name__ == '__main__':
    main()
