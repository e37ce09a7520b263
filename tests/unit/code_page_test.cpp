// Code page 437 against Unicode: spot checks of the table against known glyphs,
// the reverse map for typed characters, and the ASCII / line-drawing fallback.
#include "host/code_page.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <set>

namespace {

using code_page::LinePiece;

struct Glyph {
  uint8_t Byte;
  char32_t Unicode;
};

const Glyph KnownGlyphs[] = {
    {0x00, U' '}, {0x01, U'☺'}, {0x07, U'•'}, {0x10, U'►'}, {0x11, U'◄'}, {0x15, U'§'},      {0x18, U'↑'}, {0x19, U'↓'},
    {0x1A, U'→'}, {0x1B, U'←'}, {0x1F, U'▼'}, {0x20, U' '}, {0x41, U'A'}, {0x7E, U'~'},      {0x7F, U'⌂'}, {0x80, U'Ç'},
    {0x81, U'ü'}, {0x8F, U'Å'}, {0x9B, U'¢'}, {0x9E, U'₧'}, {0x9F, U'ƒ'}, {0xA9, U'⌐'},      {0xAF, U'»'}, {0xB0, U'░'},
    {0xB3, U'│'}, {0xBA, U'║'}, {0xBB, U'╗'}, {0xBC, U'╝'}, {0xBF, U'┐'}, {0xC0, U'└'},      {0xC4, U'─'}, {0xC5, U'┼'},
    {0xC8, U'╚'}, {0xC9, U'╔'}, {0xCD, U'═'}, {0xCE, U'╬'}, {0xD9, U'┘'}, {0xDA, U'┌'},      {0xDB, U'█'}, {0xDC, U'▄'},
    {0xDF, U'▀'}, {0xE0, U'α'}, {0xE1, U'ß'}, {0xE6, U'µ'}, {0xEA, U'Ω'}, {0xF0, U'≡'},      {0xF8, U'°'}, {0xF9, U'∙'},
    {0xFA, U'·'}, {0xFB, U'√'}, {0xFC, U'ⁿ'}, {0xFD, U'²'}, {0xFE, U'■'}, {0xFF, U'\u00A0'},
};

TEST(CodePage, ShowsKnownGlyphs) {
  for (const Glyph& g : KnownGlyphs) {
    SCOPED_TRACE(testing::Message() << "byte " << std::hex << int(g.Byte));
    EXPECT_EQ(code_page::UnicodeFor(g.Byte), g.Unicode);
  }
}

TEST(CodePage, TypedCharacterGivesBackEveryByteButZero) {
  for (int b = 1; b < 256; ++b) {
    SCOPED_TRACE(testing::Message() << "byte " << std::hex << b);
    EXPECT_EQ(code_page::ByteFor(code_page::UnicodeFor(static_cast<uint8_t>(b))), b);
  }
}

TEST(CodePage, NoTwoBytesShareAGlyphButTheBlanks) {
  std::set<char32_t> seen;
  for (int b = 1; b < 256; ++b) seen.insert(code_page::UnicodeFor(static_cast<uint8_t>(b)));
  EXPECT_EQ(seen.size(), 255u);
}

TEST(CodePage, CharactersOutsideItHaveNoByte) {
  for (char32_t ch : {U'€', U'\u0000', U'\u0080', U'漢', U'\U0001F600'}) {
    SCOPED_TRACE(testing::Message() << "U+" << std::hex << static_cast<uint32_t>(ch));
    EXPECT_EQ(code_page::ByteFor(ch), -1);
  }
}

struct Fallback {
  uint8_t Byte;
  LinePiece Piece;
  char Ascii;
};

const Fallback Fallbacks[] = {
    {'A', LinePiece::None, 'A'},          {0x00, LinePiece::None, ' '},      {0x82, LinePiece::None, 'e'},
    {0xC4, LinePiece::HLine, '-'},        {0xCD, LinePiece::HLine, '-'},     {0xB3, LinePiece::VLine, '|'},
    {0xBA, LinePiece::VLine, '|'},        {0xDA, LinePiece::UpperLeft, '+'}, {0xC9, LinePiece::UpperLeft, '+'},
    {0xBB, LinePiece::UpperRight, '+'},   {0xC8, LinePiece::LowerLeft, '+'}, {0xD9, LinePiece::LowerRight, '+'},
    {0xC3, LinePiece::LeftTee, '+'},      {0xB9, LinePiece::RightTee, '+'},  {0xC2, LinePiece::TopTee, '+'},
    {0xCA, LinePiece::BottomTee, '+'},    {0xCE, LinePiece::Plus, '+'},      {0xB0, LinePiece::Board, '#'},
    {0xB1, LinePiece::CheckerBoard, '#'}, {0xDB, LinePiece::Block, '#'},     {0xDF, LinePiece::Block, '#'},
    {0x18, LinePiece::UpArrow, '^'},      {0x19, LinePiece::DownArrow, 'v'}, {0x10, LinePiece::RightArrow, '>'},
    {0x11, LinePiece::LeftArrow, '<'},    {0xF8, LinePiece::Degree, '\''},   {0xF1, LinePiece::PlusMinus, '+'},
    {0x9C, LinePiece::Sterling, 'L'},     {0xFF, LinePiece::None, ' '},
};

TEST(CodePage, FallsBackToLinePiecesAndAscii) {
  for (const Fallback& f : Fallbacks) {
    SCOPED_TRACE(testing::Message() << "byte " << std::hex << int(f.Byte));
    code_page::NarrowGlyph glyph = code_page::NarrowFor(f.Byte);
    EXPECT_EQ(glyph.Piece, f.Piece);
    EXPECT_EQ(glyph.Ascii, f.Ascii);
  }
}

TEST(CodePage, FallbackIsAlwaysPrintableAscii) {
  for (int b = 0; b < 256; ++b) {
    SCOPED_TRACE(testing::Message() << "byte " << std::hex << b);
    char ascii = code_page::NarrowFor(static_cast<uint8_t>(b)).Ascii;
    EXPECT_TRUE(ascii >= 0x20 && ascii < 0x7F);
  }
}

}  // namespace
