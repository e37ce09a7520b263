#!/usr/bin/env python3
"""The command line's modes of a user's day beside fortune and grep -c on the same text, in one run: the
anthology as the fortune file that --fortune writes (and strfile indexes), read by
  --today        beside  fortune FILE            and  grep -c '^%$' FILE    (one entry; count the entries)
  --find rain    beside  fortune -m rain FILE    and  grep -ci rain FILE    (the entries that hold it)
  --titles       beside  fortune -m '' FILE      and  grep -c '' FILE       (every entry; count every line)
Each command runs ROUNDS times, the commands interleaved so that the machine's moments fall on all alike,
standard output to /dev/null. Reported: the median wall time of one run in ms, the spread between the
fastest and slowest quarter's boundaries (interquartile range), and cordalune's time as a ratio to each peer.
Usage: shell_modes_bench.py PATH-OF-THE-READER [ROUNDS]"""
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

# The mode, its arguments, then fortune's and grep's; FILE stands for the fortune file.
MODES = [
    ("--today", ["--today"], ["FILE"], ["-c", "^%$", "FILE"]),
    ("--find rain", ["--find", "rain"], ["-m", "rain", "FILE"], ["-ci", "rain", "FILE"]),
    ("--titles", ["--titles"], ["-m", "", "FILE"], ["-c", "", "FILE"]),
]


def timed(argv, devnull):
    """Wall milliseconds of one run, started with posix_spawn so that copying this process costs nothing."""
    start = time.perf_counter()
    pid = os.posix_spawn(argv[0], argv, os.environ, file_actions=[
        (os.POSIX_SPAWN_DUP2, devnull, 1), (os.POSIX_SPAWN_DUP2, devnull, 2)])
    os.waitpid(pid, 0)
    return (time.perf_counter() - start) * 1000


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    reader = os.path.abspath(sys.argv[1])
    rounds = int(sys.argv[2]) if len(sys.argv) > 2 else 200
    fortune = shutil.which("fortune", path=os.environ.get("PATH", "") + os.pathsep + "/usr/games")
    grep, strfile = shutil.which("grep"), shutil.which("strfile", path=os.environ.get("PATH", "") + ":/usr/sbin")
    if not (fortune and grep and strfile):
        sys.exit("needs fortune and strfile (Debian's fortune-mod) and grep")
    with tempfile.TemporaryDirectory() as scratch:
        text = os.path.join(scratch, "cordalune")
        with open(text, "w") as f:
            subprocess.run([reader, "--fortune"], stdout=f, check=True)
        subprocess.run([strfile, "-s", text, text + ".dat"], check=True)
        def on_text(arguments):
            return [text if a == "FILE" else a for a in arguments]

        commands = []
        for name, ours, theirs, counted in MODES:
            commands += [(name, "cordalune", [reader] + ours), (name, "fortune", [fortune] + on_text(theirs)),
                         (name, "grep -c", [grep] + on_text(counted))]
        times = {(name, who): [] for name, who, _ in commands}
        devnull = os.open(os.devnull, os.O_WRONLY)
        for _ in range(rounds):
            for name, who, argv in commands:
                times[(name, who)].append(timed(argv, devnull))
        os.close(devnull)

    def median(name, who):
        return statistics.median(times[(name, who)])

    def spread(name, who):
        q = statistics.quantiles(times[(name, who)], n=4)
        return "%.2f-%.2f" % (q[0], q[2])

    print("%d rounds; ms per run: median (interquartile range)" % rounds)
    print("| mode | cordalune | fortune | grep -c | cordalune / fortune | cordalune / grep -c |")
    print("|---|---|---|---|---|---|")
    for name, _, _, _ in MODES:
        ours, theirs, counted = median(name, "cordalune"), median(name, "fortune"), median(name, "grep -c")
        print("| `%s` | %.2f (%s) | %.2f (%s) | %.2f (%s) | %.2f | %.2f |" % (
            name, ours, spread(name, "cordalune"), theirs, spread(name, "fortune"), counted,
            spread(name, "grep -c"), ours / theirs, ours / counted))


if __name__ == "__main__":
    main()
