"""What the install and package tests share: where the build and the sources are, the version, and the manual
page read as text. The build directory comes from CORDALUNE_BUILD_DIR, the binary from CORDALUNE_BINARY, the
version from CORDALUNE_VERSION (project() in CMakeLists.txt)."""

import gzip
import os
import re
import subprocess

SOURCE_DIR = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))


def _setting(name, what):
    value = os.environ.get(name)
    if not value:
        raise RuntimeError(f"set {name} to {what}")
    return value


def build_dir():
    return _setting("CORDALUNE_BUILD_DIR", "the build directory")


def binary():
    return _setting("CORDALUNE_BINARY", "the built reader")


def version():
    return _setting("CORDALUNE_VERSION", "the project's version")


def manual_page():
    """The manual page as the build configured it."""
    return os.path.join(build_dir(), "cordalune.6")


def strfile_found():
    """Whether the build found strfile, and so made and installs the fortune file and its index."""
    with open(os.path.join(build_dir(), "CMakeCache.txt"), encoding="utf-8") as f:
        for line in f:
            if line.startswith("STRFILE:"):
                return not line.rstrip("\n").endswith("-NOTFOUND")
    return False


FORTUNE_FILES = ["share/games/fortunes/cordalune", "share/games/fortunes/cordalune.dat"]


def run(args, **kwargs):
    return subprocess.run(args, capture_output=True, text=True, timeout=120, stdin=subprocess.DEVNULL, **kwargs)


def gunzipped(path):
    with gzip.open(path, "rt", encoding="utf-8") as f:
        return f.read()


def gzip_header(path):
    """The fields of a gzip file's header that gzip -9n fixes: flags (no name stored), time stamp, extra flags."""
    with open(path, "rb") as f:
        header = f.read(10)
    return {"magic": header[:2], "flags": header[3], "mtime": int.from_bytes(header[4:8], "little"), "xfl": header[8]}


GZIP_9N = {"magic": b"\x1f\x8b", "flags": 0, "mtime": 0, "xfl": 2}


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
