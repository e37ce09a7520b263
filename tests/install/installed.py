"""What the install and package tests share: where the build and the sources are, and the manual page
read as text. The build directory comes from CORDALUNE_BUILD_DIR, the binary from CORDALUNE_BINARY."""

import os
import re
import subprocess

SOURCE_DIR = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
MANUAL_PAGE = os.path.join(SOURCE_DIR, "docs", "cordalune.6")


def build_dir():
    path = os.environ.get("CORDALUNE_BUILD_DIR")
    if not path:
        raise RuntimeError("set CORDALUNE_BUILD_DIR to the build directory")
    return path


def binary():
    path = os.environ.get("CORDALUNE_BINARY")
    if not path:
        raise RuntimeError("set CORDALUNE_BINARY to the built reader")
    return path


def run(args, **kwargs):
    return subprocess.run(args, capture_output=True, text=True, timeout=120, stdin=subprocess.DEVNULL, **kwargs)


def page_sections(source):
    """The page's sections by name, each its source lines with the escapes for a hyphen and fonts removed."""
    sections, name = {}, None
    for line in source.splitlines():
        if line.startswith(".SH "):
            name = line[4:].strip('"')
            sections[name] = []
        elif name:
            sections[name].append(re.sub(r"\\f[BIRP]", "", line.replace("\\-", "-")))
    return sections


OPTION = re.compile(r"(?<![\w-])(--?[A-Za-z][\w-]*)")
