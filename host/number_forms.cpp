#include "host/number_forms.h"

#include <string_view>

// The strings are built in a buffer and made once, which costs a fraction of appending character by character.
char* PutDecimal(char* p, int n) {
  auto value = static_cast<unsigned>(n);
  if (n < 0) {
    *p++ = '-';
    value = 0u - value;  // INT_MIN too
  }
  char digits[12];
  int count = 0;
  do digits[count++] = static_cast<char>('0' + value % 10);
  while ((value /= 10) != 0);
  while (count > 0) *p++ = digits[--count];
  return p;
}

namespace {

// Fixed text, a number, fixed text.
std::string Around(const std::string& before, int n, const std::string& after) {
  char number[16];
  char* end = PutDecimal(number, n);
  std::string out;
  out.reserve(before.size() + static_cast<std::size_t>(end - number) + after.size());
  out.append(before).append(number, end).append(after);
  return out;
}

// Takes prefix from the front of text.
bool Take(std::string_view& text, std::string_view prefix) {
  if (text.substr(0, prefix.size()) != prefix) return false;
  text.remove_prefix(prefix.size());
  return true;
}

// Takes a run of digits from the front of text.
bool TakeDigits(std::string_view& text, std::string& digits) {
  std::size_t n = 0;
  while (n < text.size() && text[n] >= '0' && text[n] <= '9') ++n;
  if (n == 0) return false;
  digits.assign(text.substr(0, n));
  text.remove_prefix(n);
  return true;
}

}  // namespace

std::function<std::string(int)> PlainNumberForm(const std::string& capability) {
  std::string_view text = capability;
  if (std::size_t at = text.find("%p1%d"); at != std::string_view::npos) {
    std::string before(text.substr(0, at)), after(text.substr(at + 5));
    if (before.find('%') == std::string::npos && after.find('%') == std::string::npos)
      return [before, after](int n) { return Around(before, n, after); };
  }
  // CSI, then for n < 8 "3" n, for n < 16 "9" (n - 8), else "38;5;" n, then "m" (and so for backgrounds).
  std::string normal, bright, indexed;
  if (Take(text, "\033[%?%p1%{8}%<%t") && TakeDigits(text, normal) && Take(text, "%p1%d%e%p1%{16}%<%t") &&
      TakeDigits(text, bright) && Take(text, "%p1%{8}%-%d%e") && TakeDigits(text, indexed) &&
      Take(text, ";5;%p1%d%;m") && text.empty())
    return [normal = "\033[" + normal, bright = "\033[" + bright, indexed = "\033[" + indexed + ";5;"](int n) {
      if (n >= 0 && n < 8) return Around(normal, n, "m");
      if (n >= 8 && n < 16) return Around(bright, n - 8, "m");
      return Around(indexed, n, "m");
    };
  return {};
}

bool IsCommonCursorAddressing(const std::string& cup) { return cup == "\033[%i%p1%d;%p2%dH"; }

// Formatted in place: a frame asks for a few dozen moves, and temporaries would cost more than the rest.
std::string CommonCursorAddress(int row, int column) {
  char text[32] = "\033[";
  char* end = PutDecimal(text + 2, row + 1);
  *end++ = ';';
  end = PutDecimal(end, column + 1);
  *end++ = 'H';
  return std::string(text, end);
}
