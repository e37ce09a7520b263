// Reading UTF-8: the one decoder of the front end's keys and the command line's arguments. Strict, as the
// standard has it: no overlong forms, no surrogates, nothing past U+10FFFF. Lengths are in bytes.
#pragma once

#include <cstddef>
#include <string_view>

namespace utf8 {

struct Decoded {
  enum class Kind { Character, Malformed, CutShort } Result;
  char32_t Character = 0;  // the code point, for a Character
  // A Character's bytes; for Malformed the bytes of the broken form (its lead and the continuation bytes read
  // before it broke, or the whole of a form that is not UTF-8); for CutShort all the bytes given.
  std::size_t Length = 0;
};

// The character at the front of bytes (not empty). CutShort: bytes end within a character whose bytes so far
// are sound, which more bytes may complete.
Decoded DecodeFirst(std::string_view bytes);

}  // namespace utf8
