// How a PC attribute byte looks on the user's terminal, as an abstract look that the front end then
// turns into terminal strings: colours in the terminal's numbering (0 black, 1 red, 2 green, 4 blue, ...,
// 8-15 bright), -1 for the terminal's own default colour. No curses here, so the unit tests link it alone.
#pragma once

#include <array>
#include <cstdint>

// What the terminal offers: 16 colours, 8 (bright foregrounds through bold), or none. Only without colours,
// or in the monochrome profile, does the page use the terminal's own colours.
enum class ColourKind { None, Eight, Sixteen };

struct CellLook {
  int Foreground = -1;
  int Background = -1;
  bool Bold = false;
  bool Underline = false;
  bool Reverse = false;
  bool Blink = false;
  bool Blank = false;  // the attribute shows no character (monochrome 00h, or colour on itself without colours)
  bool operator==(const CellLook&) const = default;
};

// The look of an attribute on a terminal of the given kind; the monochrome profile shows attributes as an
// MDA would (blank, underline, reverse, each possibly bright), whatever colours the terminal has.
CellLook LookOf(uint8_t attribute, ColourKind colours, bool monochromeProfile);

using LookTable = std::array<CellLook, 256>;
LookTable LooksFor(ColourKind colours, bool monochromeProfile);
