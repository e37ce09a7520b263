// Code page 437 against Unicode: the whole table against the glyphs it must show,
// the reverse map for typed characters, and the ASCII / line-drawing fallback.
#include "platform/code_page.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <string>

namespace {

using code_page::LinePiece;

// The character a byte shows, read back from its UTF-8 (three bytes at most).
char32_t Shown(uint8_t byte) {
  std::string u = code_page::Utf8For(byte);
  auto b = [&](std::size_t i) { return static_cast<char32_t>(static_cast<unsigned char>(u[i])); };
  if (u.size() == 1) return b(0);
  if (u.size() == 2) return (b(0) & 0x1F) << 6 | (b(1) & 0x3F);
  return (b(0) & 0x0F) << 12 | (b(1) & 0x3F) << 6 | (b(2) & 0x3F);
}

// The whole code page as it shows, one row of 16 bytes per line: 00h a blank, FFh a no-break space.
// clang-format off
const char* const GlyphRows[16] = {
    " ☺☻♥♦♣♠•◘○◙♂♀♪♫☼", "►◄↕‼¶§▬↨↑↓→←∟↔▲▼", " !\"#$%&'()*+,-./", "0123456789:;<=>?",
    "@ABCDEFGHIJKLMNO", "PQRSTUVWXYZ[\\]^_", "`abcdefghijklmno", "pqrstuvwxyz{|}~⌂",
    "ÇüéâäàåçêëèïîìÄÅ", "ÉæÆôöòûùÿÖÜ¢£¥₧ƒ", "áíóúñÑªº¿⌐¬½¼¡«»", "░▒▓│┤╡╢╖╕╣║╗╝╜╛┐",
    "└┴┬├─┼╞╟╚╔╩╦╠═╬╧", "╨╤╥╙╘╒╓╫╪┘┌█▄▌▐▀", "αßΓπΣσµτΦΘΩδ∞φε∩", "≡±≥≤⌠⌡÷≈°∙·√ⁿ²■\u00A0",
};
// clang-format on

TEST(CodePage, ShowsEveryByteAsItsGlyph) {
  for (int row = 0; row < 16; ++row) {
    SCOPED_TRACE(testing::Message() << "row " << std::hex << std::uppercase << row << "x");
    std::string shown;
    for (int column = 0; column < 16; ++column) shown += code_page::Utf8For(static_cast<uint8_t>(row * 16 + column));
    EXPECT_EQ(shown, GlyphRows[row]);
  }
}

TEST(CodePage, TypedCharacterGivesBackEveryByteButZero) {
  for (int b = 1; b < 256; ++b) {
    SCOPED_TRACE(testing::Message() << "byte " << std::hex << b);
    EXPECT_EQ(code_page::ByteFor(Shown(static_cast<uint8_t>(b))), b);
  }
}

TEST(CodePage, NoTwoBytesShareAGlyphButTheBlanks) {
  std::set<char32_t> seen;
  for (int b = 1; b < 256; ++b) seen.insert(Shown(static_cast<uint8_t>(b)));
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

// The whole fallback, one row of 16 bytes per line: the ASCII look-alike of each byte, and the line piece
// asked of the terminal, drawn as its single-line glyph ('.' for none).
// (Row Ax is split where "??!" would read as a trigraph.)
// clang-format off
const char* const AsciiRows[16] = {
    " @@******oooo??*", "><|!PS-|^v><L-^v", " !\"#$%&'()*+,-./", "0123456789:;<=>?",
    "@ABCDEFGHIJKLMNO", "PQRSTUVWXYZ[\\]^_", "`abcdefghijklmno", "pqrstuvwxyz{|}~^",
    "CueaaaaceeeiiiAA", "EaAooouuyOUcLYPf", "aiounNao?--\?\?!<>", "###|++++++|+++++",
    "++++-++++++++-++", "+++++++++++#####", "aBGpSsutOOOd8oen", "=+><||/~'..vn2# ",
};
const char* const PieceRows[16] = {
    "....◆..·........", "→←......↑↓→←..↑↓", "................", "................",
    "................", "................", "................", "................",
    "................", "............£...", "................", "░▒▒│┤┤┤┐┐┤│┐┘┘┘┐",
    "└┴┬├─┼├├└┌┴┬├─┼┴", "┴┬┬└└┌┌┼┼┘┌█████", "...π............", ".±≥≤....°··...█.",
};
// clang-format on

std::string PieceGlyph(LinePiece piece) {
  using enum LinePiece;
  switch (piece) {
    case None: return ".";
    case HLine: return "─";
    case VLine: return "│";
    case UpperLeft: return "┌";
    case UpperRight: return "┐";
    case LowerLeft: return "└";
    case LowerRight: return "┘";
    case LeftTee: return "├";
    case RightTee: return "┤";
    case TopTee: return "┬";
    case BottomTee: return "┴";
    case Plus: return "┼";
    case Board: return "░";
    case CheckerBoard: return "▒";
    case Block: return "█";
    case UpArrow: return "↑";
    case DownArrow: return "↓";
    case LeftArrow: return "←";
    case RightArrow: return "→";
    case Diamond: return "◆";
    case Degree: return "°";
    case PlusMinus: return "±";
    case Bullet: return "·";
    case LessEqual: return "≤";
    case GreaterEqual: return "≥";
    case Pi: return "π";
    case Sterling: return "£";
    case TopLine: return "⎺";
    case BottomLine: return "⎽";
  }
  return "?";
}

TEST(CodePage, FallbackOfEveryByte) {
  for (int row = 0; row < 16; ++row) {
    SCOPED_TRACE(testing::Message() << "row " << std::hex << std::uppercase << row << "x");
    std::string ascii, pieces;
    for (int column = 0; column < 16; ++column) {
      code_page::NarrowGlyph glyph = code_page::NarrowFor(static_cast<uint8_t>(row * 16 + column));
      ascii += glyph.Ascii;
      pieces += PieceGlyph(glyph.Piece);
    }
    EXPECT_EQ(ascii, AsciiRows[row]);
    EXPECT_EQ(pieces, PieceRows[row]);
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
