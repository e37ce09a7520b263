"""A packager's flags against ours, read off the commands a configured build would run: without CXXFLAGS and
LDFLAGS the build is hardened and reproducible by its own flags; with a distribution's, theirs win wherever
they differ (they come last, or ours are left out)."""

import json
import os
import re
import subprocess
import tempfile
import unittest

SOURCE_DIR = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))


def configured(cxxflags, ldflags):
    """The compile command of main.cpp and the reader's link command, for a build configured with these flags."""
    with tempfile.TemporaryDirectory() as build:
        env = {k: v for k, v in os.environ.items() if k not in ("CXXFLAGS", "LDFLAGS", "CPPFLAGS")}
        env.update({"CXXFLAGS": cxxflags, "LDFLAGS": ldflags})
        result = subprocess.run(["cmake", "-S", SOURCE_DIR, "-B", build, "-DCMAKE_BUILD_TYPE=RelWithDebInfo",
                                 "-DCORDALUNE_TESTS=OFF", "-DCORDALUNE_BENCHMARKS=OFF",
                                 "-DCMAKE_EXPORT_COMPILE_COMMANDS=ON"], env=env, capture_output=True, text=True,
                                timeout=120, stdin=subprocess.DEVNULL)
        if result.returncode != 0:
            raise AssertionError(result.stdout + result.stderr)
        with open(os.path.join(build, "compile_commands.json"), encoding="utf-8") as f:
            compile_command = next(c["command"] for c in json.load(f) if c["file"].endswith("/main.cpp")
                                   and "store" not in c["file"])
        with open(os.path.join(build, "CMakeFiles", "cordalune.dir", "link.txt"), encoding="utf-8") as f:
            link_command = f.read()
    return compile_command.split(), link_command.split(), build


def last(words, pattern):
    found = [w for w in words if re.fullmatch(pattern, w)]
    return found[-1] if found else None


class Flags(unittest.TestCase):
    def test_ours_where_none_are_given_theirs_where_they_differ(self):
        cases = [
            # CXXFLAGS, LDFLAGS; then the stack protector, fortify, prefix maps (the build directory, outside the
            # sources here, has one of its own) and binding that win
            ("", "", "-fstack-protector-strong", ["-D_FORTIFY_SOURCE=2"], [f"-ffile-prefix-map={SOURCE_DIR}=.", "-ffile-prefix-map={build}=build"],
             "now"),
            ("-O2 -fstack-protector-all -D_FORTIFY_SOURCE=3 -ffile-prefix-map=/build/x=.", "-Wl,-z,lazy",
             "-fstack-protector-all", ["-D_FORTIFY_SOURCE=3"], ["-ffile-prefix-map=/build/x=."], "lazy"),
        ]
        for cxxflags, ldflags, protector, fortify, maps, binding in cases:
            with self.subTest(cxxflags=cxxflags, ldflags=ldflags):
                compile_words, link_words, build = configured(cxxflags, ldflags)
                self.assertEqual(last(compile_words, r"-f(no-)?stack-protector(-\w+)?"), protector)
                self.assertEqual([w for w in compile_words if "_FORTIFY_SOURCE" in w], fortify)
                self.assertEqual([w for w in compile_words if re.match(r"-f(file|debug)-prefix-map=", w)],
                                 [m.replace("{build}", build) for m in maps])
                bindings = [w.rsplit(",", 1)[1] for w in link_words if re.fullmatch(r"-Wl,-z,(now|lazy)", w)]
                self.assertEqual(bindings[-1:], [binding])


if __name__ == "__main__":
    unittest.main()
