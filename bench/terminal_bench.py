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
KEYS = 9      # presses of each key measured per program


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


def session(argv, env, before_keys, quit_key):
    pid, fd, _ = spawn(argv, env)
    burst(fd)
    for key in before_keys:
        os.write(fd, key)
        burst(fd)
    pages, downs = [], []
    for _ in range(KEYS):
        pages.append(key_latency(pid, fd, b'\x1b[6~'))
    for _ in range(KEYS):
        downs.append(key_latency(pid, fd, b'\x1b[B'))
    pss = proc_value(pid, 'smaps_rollup', 'Pss')
    rss = proc_value(pid, 'smaps_rollup', 'Rss')
    t0, w0 = ticks(pid), switches(pid)
    time.sleep(IDLE)
    cpu = (ticks(pid) - t0) * 1000 / os.sysconf('SC_CLK_TCK')
    wakeups = switches(pid) - w0
    finish(pid, fd, quit_key)
    return {
        'PgDn ms': statistics.median(p[0] for p in pages),
        'Down ms': statistics.median(d[0] for d in downs),
        'bytes/PgDn': statistics.median(p[1] for p in pages),
        'bytes/Down': statistics.median(d[1] for d in downs),
        'writes/PgDn': statistics.median(p[2] for p in pages),
        'writes/Down': statistics.median(d[2] for d in downs),
        'PSS KiB': pss, 'RSS KiB': rss, 'idle CPU ms': cpu, 'idle wake-ups': wakeups,
    }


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
        rows = {}
        for name, (argv, before_keys, quit_key) in programs.items():
            figures = {
                'writes/start': statistics.median(s[2] for s in starts_seen[name]),
                'first byte ms': statistics.median(s[0] for s in starts_seen[name]),
                'screen ms': statistics.median(s[1] for s in starts_seen[name]),
            }
            figures.update(session(argv, env, before_keys, quit_key))
            rows[name] = figures
    finally:
        os.unlink(text.name)
    columns = list(rows['cordalune'])
    print(f'{starts} interleaved starts, {KEYS} presses of each key, medians; pty 80 x 25, TERM=xterm-256color')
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
