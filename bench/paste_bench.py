#!/usr/bin/env python3
"""A paste into the reader, in a pseudo-terminal of 80 x 25: how long the reader takes to read it all,
the CPU time it spends, and how many bytes of screen it sends meanwhile (the go-to prompt's own left out).
Pastes: 2 MB of characters that mean nothing to the reader, and 300,000 blanks (each a page down, so the
screen changes on the first 311 of them). The end of a paste is known by a G typed after it: the go-to
prompt appears once every key before it has been read.
Usage: paste_bench.py PATH-OF-THE-READER"""
import os
import select
import sys
import tempfile
import time

from terminal_bench import burst, spawn

# Not one of them is a command in the entry view, nor a blank (a page down).
MEANINGLESS = b'abcdehjklnosuvwxyz0123456789,.;:-'


def ticks(pid):
    with open(f'/proc/{pid}/stat') as f:
        fields = f.read().rsplit(')', 1)[1].split()
    return int(fields[11]) + int(fields[12])


def paste(reader, env, text, limit=120.0):
    """Seconds until the reader has read text, its CPU seconds meanwhile, and the bytes it sent up to the prompt."""
    pid, fd, _ = spawn([reader], env)
    burst(fd)
    os.write(fd, b'\x1b')  # the start-up menu closes
    burst(fd)
    t0 = ticks(pid)
    pending = text + b'g'
    output, sent_all, start = b'', None, time.monotonic()
    while time.monotonic() - start < limit:
        ready_read, ready_write, _ = select.select([fd], [fd] if pending else [], [], 1.0)
        if ready_write:
            n = os.write(fd, pending[:4096])
            pending = pending[n:]
            if not pending:
                sent_all = len(output)
        if ready_read:
            output += os.read(fd, 65536)
            if sent_all is not None and b'Entry number' in output[max(0, sent_all - 64):]:
                break
    elapsed = time.monotonic() - start
    cpu = (ticks(pid) - t0) / os.sysconf('SC_CLK_TCK')
    os.write(fd, b'\x1b')  # leaves the prompt; alone, or it would read as Alt with the q
    burst(fd, 2.0)
    os.write(fd, b'q')
    burst(fd, 2.0)
    if os.waitpid(pid, os.WNOHANG) == (0, 0):
        os.kill(pid, 15)
        os.waitpid(pid, 0)
    os.close(fd)
    return elapsed, cpu, len(output)


def main():
    reader = os.path.abspath(sys.argv[1])
    env = {'PATH': os.environ.get('PATH', '/usr/bin:/bin'), 'TERM': 'xterm-256color', 'LANG': 'C.UTF-8',
           'HOME': tempfile.gettempdir()}
    size = 2 * 1024 * 1024
    pastes = [('2 MB, meaningless', (MEANINGLESS * (size // len(MEANINGLESS) + 1))[:size]),
              ('300,000 blanks', b' ' * 300_000)]
    prompt = paste(reader, env, b'')[2]  # what the go-to prompt alone sends
    print(f"{'paste':<20} {'read in s':>10} {'CPU s':>7} {'bytes of screen sent':>21}")
    for name, text in pastes:
        elapsed, cpu, sent = paste(reader, env, text)
        print(f'{name:<20} {elapsed:>10.3f} {cpu:>7.2f} {sent - prompt:>21}')


if __name__ == '__main__':
    main()
