// The UTF-8 decoder: a lead byte, then 0 to 3 continuation bytes of 80h-BFh.
#include "platform/utf8.h"

namespace utf8 {

Decoded DecodeFirst(std::string_view bytes) {
  auto byte = [&](std::size_t k) { return static_cast<unsigned char>(bytes[k]); };
  unsigned char lead = byte(0);
  if (lead < 0x80) return {Decoded::Kind::Character, lead, 1};
  std::size_t length = lead >= 0xC2 && lead <= 0xDF ? 2 : lead >= 0xE0 && lead <= 0xEF ? 3 : lead >= 0xF0 && lead <= 0xF4 ? 4 : 0;
  if (length == 0) return {Decoded::Kind::Malformed, 0, 1};
  char32_t value = lead & (0x7F >> length);
  for (std::size_t k = 1; k < length; ++k) {
    if (k == bytes.size()) return {Decoded::Kind::CutShort, 0, k};
    if ((byte(k) & 0xC0) != 0x80) return {Decoded::Kind::Malformed, 0, k};
    value = value << 6 | (byte(k) & 0x3F);
  }
  constexpr char32_t Lowest[5] = {0, 0, 0x80, 0x800, 0x10000};  // shorter forms of the same value are not UTF-8
  if (value < Lowest[length] || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
    return {Decoded::Kind::Malformed, 0, length};
  return {Decoded::Kind::Character, value, length};
}

}  // namespace utf8
