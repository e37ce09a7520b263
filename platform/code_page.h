// Code page 437, the PC's character set, against Unicode: what each byte of the page shows,
// which byte a typed character stands for, and a plain fallback for terminals that cannot show Unicode.
// Bytes are 00h-FFh; no curses here, so the unit tests link it alone.
#pragma once

#include <cstdint>
#include <string>

namespace code_page {

// The character a byte shows, as the UTF-8 bytes a terminal or a pipe is sent: the IBM glyphs in 01h-1Fh and
// 7Fh, a blank for 00h, U+00A0 for FFh.
std::string Utf8For(uint8_t byte);

// The byte a typed character stands for, or -1 when code page 437 has none. 00h is never given.
int ByteFor(char32_t ch);

// Line-drawing pieces and symbols a terminal may offer in its alternate character set,
// named as curses names them (LeftTee is the one on the left edge of a box: ├).
enum class LinePiece : uint8_t {
  None,
  HLine,
  VLine,
  UpperLeft,
  UpperRight,
  LowerLeft,
  LowerRight,
  LeftTee,
  RightTee,
  TopTee,
  BottomTee,
  Plus,
  Board,
  CheckerBoard,
  Block,
  UpArrow,
  DownArrow,
  LeftArrow,
  RightArrow,
  Diamond,
  Degree,
  PlusMinus,
  Bullet,
  LessEqual,
  GreaterEqual,
  Pi,
  Sterling,
  TopLine,     // a line across the top of the cell (scan line 1)
  BottomLine,  // a line across its bottom (scan line 9)
};

// How a byte looks where only ASCII and the alternate character set are at hand:
// the piece if the terminal has it, else the second piece, else the ASCII character (always printable).
struct NarrowGlyph {
  LinePiece Piece = LinePiece::None;
  char Ascii = '?';
  LinePiece Second = LinePiece::None;
};

NarrowGlyph NarrowFor(uint8_t byte);

}  // namespace code_page
