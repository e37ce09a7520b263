// The terminfo string language: %p pushes a parameter, %{n} and %'c' constants, operators work on a small
// stack, %? %t %e %; choose, and printf-like codes (%d %2d %x %c ...) write what they pop. It has no loops,
// so an expansion is one pass over the string.
#include "host/parameterized_string.h"

#include <array>
#include <cstdio>
#include <cstring>

namespace parameterized {
namespace {

// Past the code at p (which points after a '%'), for skipping the branch not taken.
std::size_t SkipCode(std::string_view s, std::size_t p) {
  if (p >= s.size()) return p;
  switch (s[p]) {
    case '\'': return std::min(s.size(), p + 3);
    case '{': {
      std::size_t close = s.find('}', p);
      return close == std::string_view::npos ? s.size() : close + 1;
    }
    case 'p':
    case 'P':
    case 'g': return std::min(s.size(), p + 2);
    default: return p + 1;
  }
}

// Past the branch that is not taken: to just after the matching %e (when wanted) or %;.
std::size_t SkipBranch(std::string_view s, std::size_t p, bool stopAtElse) {
  int depth = 0;
  while (p < s.size()) {
    if (s[p++] != '%' || p >= s.size()) continue;
    char c = s[p];
    if (c == '?') {
      ++depth;
    } else if (c == ';') {
      if (depth-- == 0) return p + 1;
    } else if (c == 'e' && depth == 0 && stopAtElse) {
      return p + 1;
    }
    p = SkipCode(s, p);
  }
  return p;
}

class Machine {
 public:
  Machine(char* out) : start_(out), out_(out) {}

  void Push(int v) {
    if (depth_ < stack_.size()) stack_[depth_++] = v;
  }
  int Pop() { return depth_ > 0 ? stack_[--depth_] : 0; }
  bool Put(const char* text, std::size_t n) {
    if (static_cast<std::size_t>(out_ - start_) + n > MaxLength) {
      overflow_ = true;
      return false;
    }
    std::memcpy(out_, text, n);
    out_ += n;
    return true;
  }
  char* End() const { return overflow_ ? start_ : out_; }
  bool Overflowed() const { return overflow_; }
  // A character 0 written by %c of a multiple of 256 ends the string, as it ends terminfo's own.
  void Stop() { stopped_ = true; }
  bool Done() const { return overflow_ || stopped_; }

 private:
  std::array<int, 20> stack_{};  // as deep as terminfo's library goes
  std::size_t depth_ = 0;
  char* start_;
  char* out_;
  bool overflow_ = false;
  bool stopped_ = false;
};

// Arithmetic without overflow's undefined behaviour: terminfo's numbers wrap as the machine's do.
int Wrap(unsigned v) { return static_cast<int>(v); }

int Operate(char op, int a, int b) {
  auto ua = static_cast<unsigned>(a), ub = static_cast<unsigned>(b);
  switch (op) {
    case '+': return Wrap(ua + ub);
    case '-': return Wrap(ua - ub);
    case '*': return Wrap(ua * ub);
    case '/': return b == 0 ? 0 : b == -1 ? Wrap(0u - ua) : a / b;
    case 'm': return b == 0 || b == -1 ? 0 : a % b;
    case '&': return a & b;
    case '|': return a | b;
    case '^': return a ^ b;
    case '=': return a == b;
    case '>': return a > b;
    case '<': return a < b;
    case 'A': return a && b;
    case 'O': return a || b;
    default: return 0;
  }
}

// A printf-like conversion of the number on top, at s[p]: [:]flags, width, precision, then d, o, x or X;
// returns where the string goes on. A width or precision past 64 writes nothing, as does a code
// terminfo does not know.
std::size_t Convert(std::string_view s, std::size_t p, Machine& m) {
  if (s[p] == ':') ++p;
  std::size_t q = p;
  int field = 0;
  bool tooWide = false;
  while (q < s.size() && std::strchr("-+# .0123456789", s[q]) != nullptr) {
    field = s[q] >= '0' && s[q] <= '9' ? std::min(field * 10 + (s[q] - '0'), 1000) : 0;
    tooWide = tooWide || field > 64;
    ++q;
  }
  if (q >= s.size() || std::strchr("doxX", s[q]) == nullptr) return q;
  if (tooWide || q - p > 16) return q + 1;
  char format[24] = "%";
  std::memcpy(format + 1, s.data() + p, q - p + 1);
  format[q - p + 2] = '\0';
  char number[160];
  int n = std::snprintf(number, sizeof number, format, m.Pop());
  if (n > 0) m.Put(number, static_cast<std::size_t>(n));
  return q + 1;
}

}  // namespace

bool NumbersOnly(std::string_view s) {
  for (std::size_t p = 0; p < s.size(); ++p) {
    if (s[p] != '%' || ++p >= s.size()) continue;
    if (s[p] == '\'' || s[p] == '{' || s[p] == 'p' || s[p] == 'P' || s[p] == 'g') {
      p = SkipCode(s, p) - 1;
      continue;
    }
    // A conversion, with its flags, width and precision: %s prints a string.
    std::size_t q = p + (s[p] == ':' ? 1 : 0);
    while (q < s.size() && std::strchr("-+# .0123456789", s[q]) != nullptr) ++q;
    if (q < s.size() && (s[q] == 's' || s[q] == 'l')) return false;
  }
  return true;
}

namespace {

// Text up to the next code, copied as it stands; returns where the code begins.
std::size_t PutText(std::string_view s, std::size_t p, Machine& m) {
  std::size_t next = s.find('%', p);
  if (next == std::string_view::npos) next = s.size();
  m.Put(s.data() + p, next - p);
  return next;
}

// %d, the plain decimal of nearly every move and count, written without a format to parse.
void PutDecimal(Machine& m) {
  char digits[16];
  char* end = digits + sizeof digits;
  char* at = end;
  int value = m.Pop();
  auto magnitude = value < 0 ? 0u - static_cast<unsigned>(value) : static_cast<unsigned>(value);
  do *--at = static_cast<char>('0' + magnitude % 10);
  while ((magnitude /= 10) != 0);
  if (value < 0) *--at = '-';
  m.Put(at, static_cast<std::size_t>(end - at));
}

// %c. A zero would end the string for a C program; terminals take 80h for it. Any other value is taken as
// its low byte, and one of 0 then ends the string.
void PutCharacter(Machine& m) {
  int value = m.Pop();
  char ch = static_cast<char>(value == 0 ? 0x80 : value);
  if (ch == 0)
    m.Stop();
  else
    m.Put(&ch, 1);
}

// What %P stores and %g fetches: %Pa-%Pz and %PA-%PZ, two sets.
struct Variables {
  std::array<int, 26> Dynamic{}, Fixed{};

  // The variable a name names, none for any other byte.
  int* Slot(char name) {
    return name >= 'a' && name <= 'z'   ? &Dynamic[static_cast<std::size_t>(name - 'a')]
           : name >= 'A' && name <= 'Z' ? &Fixed[static_cast<std::size_t>(name - 'A')]
                                        : nullptr;
  }
};

// %{n}: digits, then one byte for the closing brace, whatever it is, as terminfo reads it; p is just past
// the brace that opens it. Returns where the string goes on.
std::size_t PushNumber(std::string_view s, std::size_t p, Machine& m) {
  int value = 0;
  while (p < s.size() && s[p] >= '0' && s[p] <= '9')
    value = Wrap(static_cast<unsigned>(value) * 10u + static_cast<unsigned>(s[p++] - '0'));
  m.Push(value);
  return p + 1;
}

char* Run(char* out, std::string_view s, int p1, int p2, bool& overflowed) {
  std::array<int, 9> params{p1, p2};
  Variables variables;
  bool incremented = false;
  Machine m(out);
  std::size_t p = 0;
  while (p < s.size() && !m.Done()) {
    if (s[p] != '%') {
      p = PutText(s, p, m);
      continue;
    }
    if (++p >= s.size()) break;
    char c = s[p++];
    switch (c) {
      case '%': m.Put("%", 1); break;
      case 'd': PutDecimal(m); break;
      case 'c': PutCharacter(m); break;
      case 'p':
        if (p < s.size() && s[p] >= '1' && s[p] <= '9') m.Push(params[static_cast<std::size_t>(s[p] - '1')]);
        ++p;
        break;
      case 'P':
      case 'g':
        if (p < s.size()) {
          int* slot = variables.Slot(s[p++]);
          if (slot && c == 'P') *slot = m.Pop();
          if (c == 'g') m.Push(slot ? *slot : 0);
        }
        break;
      case '\'':
        if (p < s.size()) m.Push(static_cast<unsigned char>(s[p]));
        p = std::min(s.size(), p + 2);
        break;
      case '{': p = PushNumber(s, p, m); break;
      case 'i':
        // Once, however often it is written, as terminfo's library reads it.
        if (!incremented) {
          ++params[0];
          ++params[1];
        }
        incremented = true;
        break;
      case '!': m.Push(!m.Pop()); break;
      case '~': m.Push(~m.Pop()); break;
      case '?': break;
      case 't':
        if (!m.Pop()) p = SkipBranch(s, p, true);
        break;
      case 'e': p = SkipBranch(s, p, false); break;
      case ';': break;
      default:
        if (std::strchr("+-*/m&|^=><AO", c) != nullptr) {
          int b = m.Pop(), a = m.Pop();
          m.Push(Operate(c, a, b));
        } else {
          p = Convert(s, p - 1, m);
        }
        break;
    }
  }
  overflowed = m.Overflowed();
  return m.End();
}

}  // namespace

bool Fits(std::string_view capability, int p1, int p2) {
  char text[MaxLength];
  bool overflowed = false;
  Run(text, capability, p1, p2, overflowed);
  return !overflowed;
}

bool Usable(std::string_view capability) {
  constexpr int Largest = 0xFFFFFF;
  return NumbersOnly(capability) && Fits(capability, 0, 0) && Fits(capability, Largest, Largest);
}

char* ExpandInto(char* out, std::string_view capability, int p1, int p2) {
  bool overflowed = false;
  return Run(out, capability, p1, p2, overflowed);
}

std::string Expand(std::string_view capability, int p1, int p2) {
  char text[MaxLength];
  char* end = ExpandInto(text, capability, p1, p2);
  return std::string(text, end);
}

}  // namespace parameterized
