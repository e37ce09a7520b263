// Upper-case copies, filled strings and the skip-table substring search.
#include "input/text_helpers.h"

#include <array>

// The program's own rule (a to z only, on code page 437 bytes), kept apart from the ASCII case of names in
// platform/ascii_case.h: what the search and the prompts fold is the program's to say, not the outside world's.
uint8_t UpCase(uint8_t ch) { return ch >= 'a' && ch <= 'z' ? static_cast<uint8_t>(ch - 32) : ch; }

ShortString<255> UpperCopy(std::string_view text) {
  ShortString<255> copy(text);
  for (std::size_t i = 1; i <= copy.Length(); ++i) copy.Set(i, UpCase(copy.At(i)));
  return copy;
}

// Not TextScreen::RepeatChar, which has its own rule for counts past 80.
ShortString<255> FillString(uint8_t ch, uint8_t count) {
  ShortString<255> s;
  for (unsigned i = 0; i < count; ++i) s.Append(ch);
  return s;
}

// Positions are 1-based: p(i) is character i.
uint8_t FindText(std::string_view pattern, std::string_view text) {
  std::size_t m = pattern.size(), n = text.size();
  if (m == 0 || n == 0) return 0;
  auto p = [&](std::size_t i) { return static_cast<uint8_t>(pattern[i - 1]); };
  auto t = [&](std::size_t i) { return static_cast<uint8_t>(text[i - 1]); };
  if (m == 1) {
    for (std::size_t i = 1; i <= n; ++i)
      if (t(i) == p(1)) return static_cast<uint8_t>(i);
    return 0;
  }
  std::array<uint8_t, 256> skip;
  skip.fill(static_cast<uint8_t>(m));
  // Later places overwrite earlier ones, so each character keeps its smallest safe jump: for
  // "ABC", A gives 2, B gives 1 and characters not in it 3.
  for (std::size_t k = 1; k <= m - 1; ++k) skip[p(k)] = static_cast<uint8_t>(m - k);
  skip[p(m)] = 0;
  std::size_t e = m;
  // Must come before the loop, whose first read is at e = m.
  if (m > n) return 0;
  for (;;) {
    uint8_t s = skip[t(e)];
    if (s != 0) {
      if (e + s > n) return 0;
      e += s;
      continue;
    }
    std::size_t k = 0;
    while (k < m && p(m - k) == t(e - k)) ++k;
    if (k == m) return static_cast<uint8_t>(e - m + 1);
    if (e + 1 > n) return 0;
    // The last character's entry is 0, so a failed comparison moves on by one.
    ++e;
  }
}
