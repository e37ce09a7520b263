"""P and T on the real binary: the entry saved to a new file and appended to it, printed to a
file: port, and handed to the print spooler (a fake lp and lpstat first on the PATH)."""

import os
import shutil
import tempfile
import unittest

from terminal import Session, read

HEAD = b"\r\n\r\n        "


class PrintSaveTest(unittest.TestCase):
    def setUp(self):
        # A short directory: typed names fit the 40-cell field.
        self.directory = tempfile.mkdtemp(prefix="cl-")
        self.addCleanup(shutil.rmtree, self.directory, True)
        self.saved = os.path.join(self.directory, "entry.txt")
        if len(self.saved) > 40:
            self.skipTest("the temporary directory's name is too long to type into the field")

    def browse(self, session):
        """Closes the start-up menu and waits for entry 1 with its bottom bar."""
        session.wait_for("Esc to exit")
        session.keys("Escape")
        session.wait_for_absence("Esc to exit")
        session.wait_for("Num: 1")

    def save(self, session, *answer):
        """T, the saved name typed when the field is empty or Enter at the name on offer, then the answer."""
        session.keys("t")
        session.wait_for("Filename to send to:")
        if self.saved not in session.screen()[24]:
            session.keys("-l", self.saved)
        session.keys("Enter", *answer)
        session.wait_for("Num: 1")

    def wait_for_file(self, session, path, predicate, what):
        session.wait_until(lambda: predicate(read(path)), what)

    def quit(self, session):
        session.keys("q")
        self.assertEqual(session.wait_for_exit(), 0)

    def test_save_then_append_holds_the_entry_once_then_twice(self):
        with Session() as session:
            self.browse(session)
            entry_rows = [row.strip() for row in session.screen()[1:24] if row.strip()]
            self.assertTrue(entry_rows)
            self.save(session)
            self.wait_for_file(session, self.saved, lambda b: b is not None and b.endswith(b"\r\n"), "the file")
            block = read(self.saved)
            self.assertTrue(block.startswith(HEAD))
            lines = block.split(b"\r\n")
            self.assertEqual(lines[-1], b"")  # nothing after the last CR LF
            self.assertTrue(all(line.startswith(b" " * 8) for line in lines[2:-1]))
            self.assertEqual([l.decode("cp437").strip() for l in lines[2:-1] if l.strip()], entry_rows)

            session.keys("t")
            session.wait_for("Filename to send to: " + self.saved)
            session.keys("Enter")
            session.wait_for("Append to existing file? (Y/N) Y")
            session.keys("Enter")
            self.wait_for_file(session, self.saved, lambda b: b == block + block, "the block twice")
            session.wait_for("Num: 1")

            session.keys("p")
            printed = os.path.join(session.directory, "printer.txt")
            self.wait_for_file(session, printed, lambda b: b == block, "the printed block")
            self.quit(session)

    def test_spooler_gets_the_text_on_lp_standard_input(self):
        fake = os.path.join(self.directory, "bin")
        os.mkdir(fake)
        scripts = {
            "lpstat": "echo 'system default destination: desk'\n",
            # Each job to a file of its own, renamed when complete.
            "lp": 'cat > "%s/job.tmp" && mv "%s/job.tmp" "%s/job.$$"\n' % ((self.directory,) * 3),
        }
        for name, body in scripts.items():
            path = os.path.join(fake, name)
            with open(path, "w") as f:
                f.write("#!/bin/sh\n" + body)
            os.chmod(path, 0o755)
        env = {"CORDALUNE_LPT1": None, "LPDEST": None, "PRINTER": None,
               "PATH": fake + os.pathsep + os.environ.get("PATH", "")}

        def jobs():
            return sorted(n for n in os.listdir(self.directory) if n.startswith("job.") and n != "job.tmp")

        with Session(env=env) as session:
            self.browse(session)
            session.keys("p")
            session.wait_until(lambda: len(jobs()) == 1, "one job for lp")
            self.save(session)
            self.wait_for_file(session, self.saved, lambda b: b is not None and b.endswith(b"\r\n"), "the file")
            job = read(os.path.join(self.directory, jobs()[0]))
            self.assertTrue(job.startswith(HEAD))
            self.assertEqual(job, read(self.saved))
            self.assertEqual(len(jobs()), 1)
            self.quit(session)


if __name__ == "__main__":
    unittest.main()
