"""The anthology against its cast: every entry belongs to a voice of store/anthology/CAST.md, every category is
drawn from enough voices, no voice writes too much of the book, and the words a reader of the whole book would
notice stay within what a varied book has. Prints every figure; -v also names the entries behind each count."""

import collections
import glob
import os
import re
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
ANTHOLOGY = os.path.join(ROOT, "store", "anthology")

MIN_VOICES_PER_CATEGORY = 6
MAX_ENTRIES_PER_VOICE = 31
# The most entries that may hold each habit.
MAX_ENTRIES = {"numbers from six up": 60, "a number of years": 20, '", which"': 25}

VOICE = re.compile(r"^###\s+(V\d\d-[A-Z0-9-]+)\b", re.M)
# | category | heading | voice | ... ; the category is the file's two digits.
ROW = re.compile(r"^\|\s*(\d\d)\s*\|\s*(.*?)\s*\|\s*([^|]*?)\s*\|", re.M)

TENS = "twenty|thirty|forty|fifty|sixty|seventy|eighty|ninety"
UNITS = "one|two|three|four|five|six|seven|eight|nine"
TEENS = "ten|eleven|twelve|thirteen|fourteen|fifteen|sixteen|seventeen|eighteen|nineteen"
SIX_UP = re.compile(rf"\b(?:(?:{TENS})(?:-(?:{UNITS}))?|{TEENS}|six|seven|eight|nine|hundred|thousand|million)\b", re.I)
ANY_NUMBER = rf"(?:\d+|(?:{TENS})(?:-(?:{UNITS}))?|{TEENS}|{UNITS}|hundred|thousand)"
YEARS = re.compile(rf"\b{ANY_NUMBER}(?:-odd)?[ -]years?\b", re.I)
WHICH = re.compile(r",\s+which\b", re.I)
HABITS = {"numbers from six up": SIX_UP, "a number of years": YEARS, '", which"': WHICH}


def entries():
    """(category, heading, text) for every entry, the heading included in the text."""
    found = []
    for path in sorted(glob.glob(os.path.join(ANTHOLOGY, "[0-9][0-9]-*.txt"))):
        category = os.path.basename(path)[:2]
        with open(path, encoding="ascii") as f:
            for block in f.read().split("\n%\n"):
                lines = [line for line in block.strip("%\n").split("\n")]
                if lines and lines[0].strip():
                    found.append((category, lines[0].strip(), "\n".join(lines)))
    return found


def cast():
    with open(os.path.join(ANTHOLOGY, "CAST.md"), encoding="utf-8") as f:
        text = f.read()
    voices = set(VOICE.findall(text))
    table = {(c, h): v for c, h, v in ROW.findall(text)}
    return voices, table


def main(verbose):
    book = entries()
    voices, table = cast()
    faults = []

    by_voice = collections.Counter()
    per_category = collections.defaultdict(collections.Counter)
    for category, heading, _ in book:
        voice = table.get((category, heading), "")
        if voice not in voices:
            faults.append(f"{category} {heading!r}: voice {voice!r} is not in the cast" if voice else
                          f"{category} {heading!r}: no voice in the cast table")
            continue
        by_voice[voice] += 1
        per_category[category][voice] += 1
    headings = {(c, h) for c, h, _ in book}
    for category, heading in sorted(set(table) - headings):
        faults.append(f"{category} {heading!r}: in the cast table but not in the anthology")

    print(f"{len(book)} entries, {len(voices)} voices in the cast")
    print("entries per voice, by category:")
    categories = sorted({c for c, _, _ in book})
    print("  " + " " * 22 + " ".join(categories) + "  all")
    for voice in sorted(voices):
        row = " ".join(f"{per_category[c][voice]:2d}" if per_category[c][voice] else " ." for c in categories)
        print(f"  {voice:22s}{row}  {by_voice[voice]:3d}")
        if by_voice[voice] > MAX_ENTRIES_PER_VOICE:
            faults.append(f"{voice} has {by_voice[voice]} entries (at most {MAX_ENTRIES_PER_VOICE})")
    print("  voices" + " " * 16 + " ".join(f"{len(per_category[c]):2d}" for c in categories))
    for category in categories:
        if len(per_category[category]) < MIN_VOICES_PER_CATEGORY:
            faults.append(f"category {category} is drawn from {len(per_category[category])} voices "
                          f"(at least {MIN_VOICES_PER_CATEGORY})")

    for name, pattern in HABITS.items():
        hits = [(c, h, pattern.findall(t)) for c, h, t in book if pattern.search(t)]
        times = sum(len(found) for _, _, found in hits)
        print(f"{name}: {len(hits)} entries (at most {MAX_ENTRIES[name]}), {times} times")
        if verbose:
            for c, h, found in hits:
                print(f"    {c} {h}: {', '.join(w.lower() for w in found)}")
        if len(hits) > MAX_ENTRIES[name]:
            faults.append(f"{name} in {len(hits)} entries (at most {MAX_ENTRIES[name]})")

    for fault in faults:
        print("FAIL: " + fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main("-v" in sys.argv[1:]))
