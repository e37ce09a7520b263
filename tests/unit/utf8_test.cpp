// The UTF-8 decoder: what it reads at the front of some bytes, and how many of them a broken form takes.
#include "platform/utf8.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using Kind = utf8::Decoded::Kind;

// Runs DecodeFirst over a table of byte strings and checks the kind of result, the bytes it takes
// and, for a whole character, its value. The trailing x in some rows must stay outside the length.
TEST(Utf8, DecodesTheFirstCharacterAndMeasuresABrokenOne) {
  const struct {
    const char* Name;
    // A std::string with an explicit size lets the first row begin with a zero byte.
    std::string Bytes;
    Kind Result;
    char32_t Character;
    // For a broken form this is what the decoder takes as one unit: E2 82 x stops before the x and
    // gives 2, while E0 80 80 has its full shape and gives 3.
    std::size_t Length;
  } Cases[] = {
      {"ASCII, a control too", std::string("\0x", 2), Kind::Character, 0, 1},
      {"two bytes", "\xC3\xA9x", Kind::Character, 0xE9, 2},
      {"three bytes", "\xE2\x82\xAC", Kind::Character, 0x20AC, 3},
      {"four bytes, the last there is", "\xF4\x8F\xBF\xBF", Kind::Character, 0x10FFFF, 4},
      {"a continuation byte alone", "\x80x", Kind::Malformed, 0, 1},
      {"a lead that no form has", "\xF5\x80\x80\x80", Kind::Malformed, 0, 1},
      {"C0 and C1 are always overlong", "\xC1\xBF", Kind::Malformed, 0, 1},
      {"broken by the byte after the lead", "\xC3x", Kind::Malformed, 0, 1},
      {"broken by its third byte", "\xE2\x82x", Kind::Malformed, 0, 2},
      {"overlong, taken whole", "\xE0\x80\x80x", Kind::Malformed, 0, 3},
      {"a surrogate, taken whole", "\xED\xA0\x80", Kind::Malformed, 0, 3},
      {"past U+10FFFF, taken whole", "\xF4\x90\x80\x80", Kind::Malformed, 0, 4},
      {"cut short after the lead", "\xE2", Kind::CutShort, 0, 1},
      {"cut short after three of four", "\xF0\x9F\x92", Kind::CutShort, 0, 3},
  };
  for (const auto& c : Cases) {
    SCOPED_TRACE(c.Name);
    utf8::Decoded decoded = utf8::DecodeFirst(c.Bytes);
    EXPECT_EQ(decoded.Result, c.Result);
    EXPECT_EQ(decoded.Length, c.Length);
    // The 0 in the other rows only fills the column.
    if (c.Result == Kind::Character) {
      EXPECT_EQ(decoded.Character, c.Character);
    }
  }
}

}  // namespace
