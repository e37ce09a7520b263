"""The desktop entry, AppStream metainfo and icon, as cmake --install lays them out under a scratch prefix: each
valid by its own validator, the entry running the installed reader in a terminal, and all three naming one
another by the one id."""

import configparser
import os
import shutil
import tempfile
import unittest
import xml.etree.ElementTree as ElementTree

from installed import build_dir, run, version

APP_ID = "org.example.cordalune"


class DesktopEntry(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.prefix = tempfile.TemporaryDirectory()
        env = {k: v for k, v in os.environ.items() if k != "DESTDIR"}
        result = run(["cmake", "--install", build_dir(), "--prefix", cls.prefix.name], env=env)
        if result.returncode != 0:
            raise AssertionError(result.stderr)
        share = os.path.join(cls.prefix.name, "share")
        cls.desktop = os.path.join(share, "applications", APP_ID + ".desktop")
        cls.metainfo = os.path.join(share, "metainfo", APP_ID + ".metainfo.xml")
        cls.icon = os.path.join(share, "icons", "hicolor", "scalable", "apps", APP_ID + ".svg")

    @classmethod
    def tearDownClass(cls):
        cls.prefix.cleanup()

    def entry(self):
        parser = configparser.ConfigParser(interpolation=None)
        parser.optionxform = str
        parser.read(self.desktop, encoding="utf-8")
        return parser["Desktop Entry"]

    def test_the_entry_runs_the_installed_reader_in_a_terminal(self):
        entry = self.entry()
        self.assertEqual((entry["Type"], entry["Terminal"]), ("Application", "true"))
        self.assertTrue(os.access(os.path.join(self.prefix.name, "bin", entry["Exec"]), os.X_OK), entry["Exec"])
        self.assertEqual(entry["Icon"], APP_ID)
        self.assertTrue(os.path.isfile(self.icon))
        self.assertIn("Literature", entry["Categories"].split(";"))
        ElementTree.parse(self.icon)

    def test_the_metainfo_names_the_entry_and_the_reader(self):
        root = ElementTree.parse(self.metainfo).getroot()
        self.assertEqual((root.tag, root.get("type")), ("component", "desktop-application"))
        self.assertEqual(root.findtext("id"), APP_ID)
        self.assertEqual(root.findtext("launchable"), os.path.basename(self.desktop))
        self.assertEqual(root.findtext("provides/binary"), self.entry()["Exec"])
        self.assertEqual(root.findtext("name"), self.entry()["Name"])
        self.assertEqual(root.find("releases/release").get("version"), version())

    def test_validators_find_nothing_wrong(self):
        checks = [("desktop-file-validate", ["desktop-file-validate", self.desktop]),
                  ("appstreamcli", ["appstreamcli", "validate", "--no-net", "--pedantic", self.metainfo])]
        ran = 0
        for tool, command in checks:
            with self.subTest(tool=tool):
                if not shutil.which(tool):
                    print(f"{tool} is not installed: not validated")
                    continue
                result = run(command)
                self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
                self.assertNotRegex(result.stdout, r"(?m)^(E|W):", result.stdout)
                ran += 1
        if not ran:
            self.skipTest("neither desktop-file-validate nor appstreamcli is installed")


if __name__ == "__main__":
    unittest.main()
