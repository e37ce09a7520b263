"""The display profile as the environment chooses it, end to end: CORDALUNE_DISPLAY names it and wins; unset,
NO_COLOR set and not empty gives the monochrome profile. The top bar tells them apart: black on light grey in
colour, reversed in monochrome."""

import unittest

from terminal import Session

TOP_BAR = "Cordalune 1.9 reader"
COLOUR = dict(fg=0, bg=7, reverse=False)
MONOCHROME = dict(reverse=True)


class DisplaySetting(unittest.TestCase):
    CASES = [
        ({}, COLOUR),
        ({"NO_COLOR": "1"}, MONOCHROME),
        ({"NO_COLOR": ""}, COLOUR),
        ({"NO_COLOR": "1", "CORDALUNE_DISPLAY": "vga"}, COLOUR),
        ({"NO_COLOR": "", "CORDALUNE_DISPLAY": "mono"}, MONOCHROME),
    ]

    def test_no_color_and_the_display_setting(self):
        for settings, expected in self.CASES:
            with self.subTest(settings=settings), Session(env=settings) as s:
                s.wait_for(TOP_BAR)
                row = s.styled_screen()[0]
                line = "".join(ch for ch, _ in row)
                style = row[line.index(TOP_BAR) + 1][1]
                self.assertEqual({k: getattr(style, k) for k in expected}, expected, s.dump())


if __name__ == "__main__":
    unittest.main()
