#!/usr/bin/env python3
"""Instructions the reader spends, counted by callgrind, which unlike a clock gives the same count for the same
binary and input whatever else the machine is doing: for the start to the first screen, and for each of a few
keys (the count for the start and N presses of the key, less the count for the start alone, over N).
In an 80 x 25 pseudo-terminal, TERM=xterm-256color, LANG=C.UTF-8; each key as a terminal sends it.
Usage: instruction_counts.py PATH-OF-THE-READER [PRESSES]"""
import os
import re
import select
import struct
import subprocess
import sys
import tempfile
import fcntl
import termios

KEYS = {"PgDn": b"\x1b[6~", "Down": b"\x1bOB", "a key that changes nothing": b"x"}


def run(reader, keys):
    """Instructions of one run: the start, the menu closed, the keys, then q."""
    with tempfile.TemporaryDirectory() as out:
        master, slave = os.openpty()
        fcntl.ioctl(slave, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
        env = dict(os.environ, TERM="xterm-256color", LANG="C.UTF-8")
        env.pop("LC_ALL", None)
        process = subprocess.Popen(
            ["valgrind", "--tool=callgrind", "--callgrind-out-file=%s/out" % out, reader],
            stdin=slave, stdout=slave, stderr=subprocess.DEVNULL, env=env, start_new_session=True)
        os.close(slave)

        def drain(quiet):
            while select.select([master], [], [], quiet)[0]:
                try:
                    if not os.read(master, 65536):
                        return
                except OSError:
                    return

        try:
            drain(3.0)
            os.write(master, b"\x1b")  # the start's menu closed
            drain(0.5)
            for key in keys:
                os.write(master, key)
                drain(0.2)
            os.write(master, b"q")
            drain(0.5)
            process.wait(timeout=60)
        finally:
            if process.poll() is None:  # never left running when a run goes wrong
                process.kill()
                process.wait()
            os.close(master)
        with open("%s/out" % out) as f:
            return int(re.search(r"^summary: (\d+)", f.read(), re.M).group(1))


def main():
    reader = sys.argv[1]
    presses = int(sys.argv[2]) if len(sys.argv) > 2 else 20
    start = run(reader, [])
    print("%-28s %12s" % ("", "instructions"))
    print("%-28s %12d" % ("start, menu closed, quit", start))
    for name, key in KEYS.items():
        total = run(reader, [key] * presses)
        print("%-28s %12d" % (name, (total - start) // presses))


if __name__ == "__main__":
    main()
