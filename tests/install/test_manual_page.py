"""The manual page as the build configures it: rendered and checked without a warning, every section there,
its options the same as --help's."""

import re
import shutil
import unittest

from installed import OPTION, binary, manual_page, page_sections, run, version

SECTIONS = ["NAME", "SYNOPSIS", "DESCRIPTION", "OPTIONS", "KEYS", "ENVIRONMENT", "FILES", "EXIT STATUS", "EXAMPLES",
            "BUGS", "COPYRIGHT", "SEE ALSO"]


def help_options(help_text):
    block = help_text.split("\nOptions:\n", 1)[1].split("\n\n", 1)[0]
    return {o for line in block.splitlines() for o in OPTION.findall(line.strip().split("  ")[0])}


class ManualPage(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.page = manual_page()
        with open(cls.page, encoding="utf-8") as f:
            cls.source = f.read()
        cls.sections = page_sections(cls.source)

    def test_groff_renders_it_without_a_warning(self):
        result = run(["groff", "-man", "-ww", "-z", self.page])
        self.assertEqual((result.returncode, result.stderr), (0, ""))

    @unittest.skipUnless(shutil.which("mandoc"), "mandoc is not installed")
    def test_mandoc_finds_nothing_to_say(self):
        """Its lint: the date in a form it reads, lines of at most 80 bytes, the macros used as meant."""
        result = run(["mandoc", "-Tlint", "-W", "all", self.page])
        self.assertEqual((result.returncode, result.stdout + result.stderr), (0, ""))

    @unittest.skipUnless(shutil.which("man"), "man is not installed")
    def test_man_renders_it_without_a_warning(self):
        result = run(["man", "--warnings", "-l", self.page], env={"MANPAGER": "cat", "MANWIDTH": "80", "PATH": "/usr/bin:/bin"})
        self.assertEqual((result.returncode, result.stderr), (0, ""))
        self.assertIn("cordalune - a reader for a built-in anthology", result.stdout)

    def test_section_6_with_every_section_in_order(self):
        self.assertRegex(self.source.splitlines()[0], r'^\.TH CORDALUNE 6 \d{4}-\d\d-\d\d "cordalune %s" ' % re.escape(version()))
        self.assertEqual(list(self.sections), SECTIONS)

    def rendered(self):
        result = run(["man", "-l", self.page], env={"MANPAGER": "cat", "MANWIDTH": "80", "PATH": "/usr/bin:/bin"})
        self.assertEqual(result.returncode, 0, result.stderr)
        return result.stdout

    @unittest.skipUnless(shutil.which("man"), "man is not installed")
    def test_list_example_is_spaced_as_the_program_prints_it(self):
        listing = run([binary(), "--list"])
        self.assertEqual(listing.returncode, 0)
        options = self.rendered().split("\nOPTIONS\n", 1)[1].split("\nKEYS\n", 1)[0]
        self.assertIn("\n" + " " * 14 + listing.stdout.splitlines()[0] + "\n", options)

    @unittest.skipUnless(shutil.which("man"), "man is not installed")
    def test_a_file_on_the_printer_port_is_ready_only_where_it_can_be_written_at_once(self):
        environment = self.rendered().split("\nENVIRONMENT\n", 1)[1].split("\nFILES\n", 1)[0]
        port = " ".join(environment.split("CORDALUNE_LPT1\n", 1)[1].split("\n\n", 1)[0].split())
        port = re.sub(r"(\w)- (\w)", r"\1\2", port)  # words man hyphenated at a line's end, whole again
        self.assertNotIn("always ready", port)
        self.assertIn("ready unless it is a FIFO that no one reads or a terminal", port)

    def test_examples_are_commands_that_no_other_section_already_tells(self):
        items = {name: self.items(name) for name in self.sections}
        examples = items.pop("EXAMPLES")
        self.assertGreater(len(examples), 3)
        told = {body for section in items.values() for _, body in section}
        for tag, body in examples:
            with self.subTest(example=tag):
                self.assertRegex(tag, r"^\.B .*\bcordalune\b")
                self.assertNotIn(body, told)

    def items(self, section):
        """A section's .TP entries as (tag line, the text below it up to the next entry)."""
        lines, found = self.sections[section], []
        for i, line in enumerate(lines):
            if line == ".TP" and i + 1 < len(lines):
                body = []
                for following in lines[i + 2:]:
                    if following in (".TP", ".PP", ".SS") or following.startswith(".SS "):
                        break
                    body.append(following)
                found.append((lines[i + 1], "\n".join(body)))
        return found

    def test_bugs_and_copyright(self):
        bugs = " ".join(self.sections["BUGS"])
        for limit in ("\\(ti", "relative to the directory the reader was started in", "CR LF", "code page 437"):
            self.assertIn(limit, bugs)
        copyright = " ".join(self.sections["COPYRIGHT"])
        for part in ("2026 the Cordalune authors", "MIT License", "Attribution 4.0 International", "CC BY 4.0"):
            self.assertIn(part, copyright)

    def test_options_are_those_of_help(self):
        result = run([binary(), "--help"])
        self.assertEqual(result.returncode, 0)
        in_help = help_options(result.stdout)
        self.assertEqual(in_help, {"-h", "--help", "-V", "--version", "-l", "--list", "-n", "--entry", "-r", "--random",
                                   "-t", "--today", "--find", "--titles", "-c", "--category", "--fortune", "--open",
                                   "--resume"})
        lines = self.sections["OPTIONS"]
        tags = {o for i, line in enumerate(lines) if i > 0 and lines[i - 1] == ".TP" for o in OPTION.findall(line)}
        self.assertEqual(tags, in_help)
        # The synopsis names each option once: by its letter where it has one.
        synopsis = {o for line in self.sections["SYNOPSIS"] for o in OPTION.findall(line)}
        block = result.stdout.split("\nOptions:\n", 1)[1].split("\n\n", 1)[0]
        first = {OPTION.findall(line.strip().split("  ")[0])[0] for line in block.splitlines()}
        self.assertEqual(synopsis, first)
        self.assertRegex(" ".join(self.sections["SYNOPSIS"]), r"\[ \+ N ")

    def tags(self, section):
        """The names a section's .TP entries stand for: "Home", "End" from `.BR Home ", " End`."""
        lines, names = self.sections[section], set()
        for i, line in enumerate(lines):
            if i == 0 or lines[i - 1] != ".TP":
                continue
            if not line.startswith("."):
                names.add(line)
                continue
            for quoted, bare in re.findall(r'"([^"]*)"|(\S+)', line.split(" ", 1)[1]):
                token = quoted or bare
                if token.strip(", ") and not token.startswith(" "):
                    names.add(token)
        return names

    def test_keys_environment_and_exit_status(self):
        keys = self.tags("KEYS")
        for key in ["PgDn", "Down", "Space", "PgUp", "Up", "Home", "End", "M", "G", "F", "R", "P", "T", "I", "Esc", "Q",
                    "Ctrl+C", "Ctrl+Z", "Enter", "Backspace", "Del", "Left", "Right", "Ins", "Any key", "A character"]:
            self.assertIn(key, keys)
        self.assertEqual(self.tags("ENVIRONMENT"), {"CORDALUNE_DISPLAY", "NO_COLOR", "CORDALUNE_LPT1", "TERM", "LANG", "LC_ALL",
                                                    "LC_CTYPE", "ESCDELAY", "XDG_STATE_HOME"})
        self.assertEqual(self.tags("EXIT STATUS"), {"0", "1", "2", "203", "128"})
        see_also = "\n".join(self.sections["SEE ALSO"])
        for page in ["less (1)", "fortune (6)", "lp (1)"]:
            self.assertIn(f".BR {page}", see_also)


if __name__ == "__main__":
    unittest.main()
