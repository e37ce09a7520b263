"""The layers of the tree, checked from its includes: each folder includes only its own files and the layers
below it, and the program above the PC includes no operating-system or terminal header. The arrows are written
here once; the README's map of the tree follows them."""

import os
import re
import sys
import unittest

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))

# Which folders each folder may include from, besides its own. `generated` is what the build writes (the
# version, the packed anthology), below every layer.
ALLOWED = {
    "platform": {"generated"},
    "store": {"platform", "generated"},
    "screen": {"platform"},
    "input": {"platform"},
    "browser": {"screen", "input", "store", "platform", "generated"},
    # The text helpers, so that the command line finds a text as the reader's F command does.
    "cli": {"store", "input", "platform", "generated"},
    "host": {"platform", "generated"},
}
# The program above the PC is written as for the PC: the C++ library only.
ABOVE_THE_PC = {"store", "screen", "input", "browser"}
# The store's generator is a tool of the build, not part of the program.
TOOLS = {os.path.join("store", "generator")}

LOCAL = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)
SYSTEM = re.compile(r"^\s*#\s*include\s+<([^>]+)>", re.M)
# C++ library headers have no extension; a .h between angle brackets is the C library or the system's.
CXX_C_HEADERS = re.compile(r"^c[a-z]+$")


def sources():
    for layer in ALLOWED:
        for folder, _, files in os.walk(os.path.join(ROOT, layer)):
            for name in sorted(files):
                if name.endswith((".cpp", ".h")):
                    path = os.path.join(folder, name)
                    yield layer, os.path.relpath(path, ROOT)


def problems(layer, relative, text):
    found = []
    in_tool = any(relative.startswith(tool + os.sep) for tool in TOOLS)
    for target in LOCAL.findall(text):
        top = target.split("/", 1)[0] if "/" in target else layer
        if top != layer and top not in ALLOWED[layer]:
            found.append(f'{relative}: includes "{target}", a layer {layer}/ may not reach')
    if layer in ABOVE_THE_PC and not in_tool:
        for header in SYSTEM.findall(text):
            if header.endswith(".h") or "/" in header:
                found.append(f"{relative}: includes <{header}>, which the program above the PC never does")
    return found


class Layers(unittest.TestCase):
    def test_the_rule_reads_the_includes(self):
        cases = [
            ("platform", "platform/x.cpp", '#include "browser/browser.h"\n', 1),
            ("browser", "browser/x.cpp", '#include "screen/text_screen.h"\n#include "platform/pc.h"\n', 0),
            ("cli", "cli/x.cpp", '#include "host/terminal_host.h"\n', 1),
            ("screen", "screen/x.cpp", "#include <unistd.h>\n#include <cstdint>\n", 1),
            ("store", "store/generator/x.cpp", "#include <sys/stat.h>\n", 0),
            ("host", "host/x.cpp", '#include "frame_writer.h"\n#include <termios.h>\n', 0),
        ]
        for layer, relative, text, count in cases:
            with self.subTest(relative=relative, text=text):
                self.assertEqual(len(problems(layer, relative, text)), count)

    def test_every_include_runs_down_the_layers(self):
        found = []
        for layer, relative in sources():
            with open(os.path.join(ROOT, relative), encoding="utf-8") as f:
                found += problems(layer, relative, f.read())
        self.assertEqual(found, [])


if __name__ == "__main__":
    sys.exit(unittest.main())
