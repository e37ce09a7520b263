// Text to a whole number: decimal, or hexadecimal after '$'.
#include "platform/number_conversion.h"

#include <cstdint>

namespace {

// Reads a number left to right: blanks, sign, base mark, then digits gathered in 64 bits. One
// digit reader serves both bases.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

}  // namespace

std::optional<int32_t> ConvertNumber(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  int base = 10;
  if (i < text.size() && text[i] == '$') {
    base = 16;
    ++i;
  }
  if (i == text.size()) return std::nullopt;
  int64_t value = 0;
  for (; i < text.size(); ++i) {
    int digit = HexDigit(text[i]);
    // The base test refuses letters in decimal: "1A" gives nothing, "$1A" gives 1 * 16 + 10 = 26.
    if (digit < 0 || digit >= base) return std::nullopt;
    value = value * base + digit;
    // Tested after every digit, so a long text cannot overflow the 64-bit value.
    if (value > INT32_MAX) return std::nullopt;
  }
  return static_cast<int32_t>(negative ? -value : value);
}
