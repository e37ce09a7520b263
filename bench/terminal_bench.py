#!/usr/bin/env python3
"""The reader in a pseudo-terminal of 80 x 25, measured beside less paging a text file in the same run:
time to the first screen (the median of 11 starts), bytes sent for one page down, peak memory, CPU time and wake-ups while idle,
and how long a lone Esc takes to reach the reader (the start-up menu closing).
Usage: terminal_bench.py PATH-OF-THE-READER [ANTHOLOGY-DIR]"""
import glob
import os
import pty
import select
import shutil
import struct
import sys
import tempfile
import time
import fcntl
import termios

QUIET = 0.3   # seconds without output that end a burst
IDLE = 3.0    # seconds of idling measured


def spawn(argv, env):
    pid, fd = pty.fork()
    if pid == 0:
        fcntl.ioctl(0, termios.TIOCSWINSZ, struct.pack('HHHH', 25, 80, 0, 0))
        os.execvpe(argv[0], argv, env)
    return pid, fd


def burst(fd, limit=10.0):
    """Reads until the output has been quiet for QUIET seconds; gives the bytes and when the last came."""
    data, last, start = b'', None, time.monotonic()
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
        data += chunk
        last = time.monotonic()
    return data, last


def ticks(pid):
    with open(f'/proc/{pid}/stat') as f:
        fields = f.read().rsplit(')', 1)[1].split()
    return int(fields[11]) + int(fields[12])


def status(pid, name):
    with open(f'/proc/{pid}/status') as f:
        for line in f:
            if line.startswith(name + ':'):
                return int(line.split()[1])
    return 0


def first_output_after(fd, key):
    """Milliseconds from writing key to the first byte the program answers with."""
    sent = time.monotonic()
    os.write(fd, key)
    ready, _, _ = select.select([fd], [], [], 5.0)
    answered = time.monotonic()
    burst(fd)
    return (answered - sent) * 1000 if ready else float('nan')


def measure(name, argv, env, before_page, page_key, quit_key):
    start = time.monotonic()
    pid, fd = spawn(argv, env)
    _, last = burst(fd)
    first = (last - start) * 1000 if last else float('nan')
    escape = float('nan')
    for key in before_page:
        escape = first_output_after(fd, key) if key == b'\x1b' else escape
        if key != b'\x1b':
            os.write(fd, key)
            burst(fd)
    os.write(fd, page_key)
    page, _ = burst(fd)
    t0 = ticks(pid)
    w0 = status(pid, 'voluntary_ctxt_switches') + status(pid, 'nonvoluntary_ctxt_switches')
    time.sleep(IDLE)
    cpu = (ticks(pid) - t0) * 1000 / os.sysconf('SC_CLK_TCK')
    wakeups = status(pid, 'voluntary_ctxt_switches') + status(pid, 'nonvoluntary_ctxt_switches') - w0
    peak = status(pid, 'VmHWM')
    os.write(fd, quit_key)
    burst(fd, 2.0)
    os.waitpid(pid, 0)
    os.close(fd)
    return name, first, len(page), peak, cpu, wakeups, escape


def first_screen(argv, env):
    """Milliseconds from start to the last byte of the first screen."""
    start = time.monotonic()
    pid, fd = spawn(argv, env)
    _, last = burst(fd)
    os.kill(pid, 15)
    burst(fd, 1.0)
    os.waitpid(pid, 0)
    os.close(fd)
    return (last - start) * 1000 if last else float('nan')


def median_first_screen(argv, env, runs=11):
    times = sorted(first_screen(argv, env) for _ in range(runs))
    return times[len(times) // 2]


def main():
    reader = os.path.abspath(sys.argv[1])
    anthology = sys.argv[2] if len(sys.argv) > 2 else os.path.join(os.path.dirname(__file__), '..', 'store', 'anthology')
    env = {'PATH': os.environ.get('PATH', '/usr/bin:/bin'), 'TERM': 'xterm-256color', 'LANG': 'C.UTF-8',
           'HOME': tempfile.gettempdir(), 'LESSHISTFILE': '-'}
    rows = [measure('cordalune', [reader], env, [b'\x1b'], b'\x1b[6~', b'q')]
    rows[0] = (rows[0][0], median_first_screen([reader], env)) + rows[0][2:]
    less = shutil.which('less')
    if less:
        with tempfile.NamedTemporaryFile('wb', suffix='.txt', delete=False) as text:
            for path in sorted(glob.glob(os.path.join(anthology, '*.txt'))):
                with open(path, 'rb') as f:
                    text.write(f.read())
        try:
            row = measure('less', [less, text.name], env, [], b' ', b'q')
            rows.append((row[0], median_first_screen([less, text.name], env)) + row[2:])
        finally:
            os.unlink(text.name)
    print(f"{'program':<10} {'first screen ms':>16} {'bytes per page':>15} {'peak KiB':>9} {'idle CPU ms':>12} "
          f"{'idle wake-ups':>14} {'lone Esc ms':>12}")
    for name, first, page, peak, cpu, wakeups, escape in rows:
        print(f'{name:<10} {first:>16.1f} {page:>15} {peak:>9} {cpu:>12.0f} {wakeups:>14} {escape:>12.1f}')


if __name__ == '__main__':
    main()
