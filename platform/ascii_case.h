// ASCII case for names the outside world spells in either case: DOS device names, character-set names, the
// letter of an Alt key, the generator's words. Only A-Z and a-z change, whatever the locale. (The program's
// own upper-casing, UpCase in input/, is a rule of its own and stays apart.)
#pragma once

#include <string_view>

constexpr char AsciiUpper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }
constexpr char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Whether a and b are the same but for the case of their ASCII letters.
constexpr bool SameIgnoringAsciiCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (AsciiUpper(a[i]) != AsciiUpper(b[i])) return false;
  return true;
}
