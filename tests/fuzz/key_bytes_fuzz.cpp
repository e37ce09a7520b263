// The key decoder fed arbitrary bytes in reads of any length. Where reads begin and end changes nothing while
// the escape delay does not pass between them; a delay always ends the wait; and bytes without Esc give
// exactly the characters a plain reference decoder of UTF-8 finds in them, in the code page.
// Input: a first byte choosing UTF-8 or single bytes, then reads, each a length byte (low four bits; the high
// bit lets the escape delay pass after it) and that many bytes.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "host/terminal_keys.h"
#include "platform/code_page.h"
#include "tests/fuzz/fuzz_check.h"

namespace {

KeyDecoder Make(bool utf8) {
  // Overlapping strings, one a single byte, one beginning with an 8-bit byte.
  static const std::vector<std::pair<std::string, std::string>> capabilities = {
      {"kcuu1", "\033OA"}, {"kcud1", "\033[B"},    {"khome", "\033[1~"}, {"kbs", "\x7f"},   {"kf1", "\033OP"},
      {"kcbt", "\x9bZ"},   {"kLFT5", "\033[1;5D"}, {"kpADD", "\033Ok"},  {"kpDOT", "\033O"}};
  if (utf8) return KeyDecoder(KeyTable::For(capabilities));
  std::array<char32_t, 256> bytes{};
  for (int b = 0; b < 256; ++b) bytes[b] = static_cast<char32_t>(b);
  return KeyDecoder(KeyTable::For(capabilities), bytes);
}

void LetTheDelayPass(KeyDecoder& decoder, KeyQueue& queue, std::size_t bound) {
  for (std::size_t i = 0; decoder.Wait(25) >= 0; ++i) {
    FUZZ_CHECK(i <= bound, "the escape delay passed and the wait went on");
    decoder.TimeOut(queue);
  }
}

std::vector<uint8_t> Drain(KeyQueue& queue) {
  std::vector<uint8_t> bytes;
  while (!queue.Empty()) bytes.push_back(queue.Pop());
  return bytes;
}

// UTF-8 as RFC 3629 has it, written out plainly: a well-formed sequence is a character, any other byte is
// dropped and the next one looked at afresh.
std::vector<char32_t> ReferenceUtf8(const std::string& bytes) {
  std::vector<char32_t> out;
  std::size_t i = 0;
  auto b = [&](std::size_t k) { return static_cast<unsigned char>(bytes[k]); };
  auto in = [&](std::size_t k, int low, int high) { return k < bytes.size() && b(k) >= low && b(k) <= high; };
  while (i < bytes.size()) {
    unsigned c = b(i);
    if (c < 0x80) {
      out.push_back(c);
      i += 1;
    } else if (c >= 0xC2 && c <= 0xDF && in(i + 1, 0x80, 0xBF)) {
      out.push_back((c & 0x1F) << 6 | (b(i + 1) & 0x3F));
      i += 2;
    } else if (c >= 0xE0 && c <= 0xEF && in(i + 1, c == 0xE0 ? 0xA0 : 0x80, c == 0xED ? 0x9F : 0xBF) && in(i + 2, 0x80, 0xBF)) {
      out.push_back((c & 0x0F) << 12 | (b(i + 1) & 0x3F) << 6 | (b(i + 2) & 0x3F));
      i += 3;
    } else if (c >= 0xF0 && c <= 0xF4 && in(i + 1, c == 0xF0 ? 0x90 : 0x80, c == 0xF4 ? 0x8F : 0xBF) && in(i + 2, 0x80, 0xBF) &&
               in(i + 3, 0x80, 0xBF)) {
      out.push_back((c & 0x07) << 18 | (b(i + 1) & 0x3F) << 12 | (b(i + 2) & 0x3F) << 6 | (b(i + 3) & 0x3F));
      i += 4;
    } else {
      // Dropped with the continuation bytes that followed it as far as they could belong to it.
      std::size_t length = c >= 0xF0 && c <= 0xF4 ? 4 : c >= 0xE0 && c <= 0xEF ? 3 : c >= 0xC2 && c <= 0xDF ? 2 : 1;
      std::size_t k = i + 1;
      while (k < i + length && in(k, 0x80, 0xBF)) ++k;
      i = length == 1 ? i + 1 : k;
    }
  }
  return out;
}

// The PC keys a character typed on its own gives.
void AddExpected(char32_t ch, std::vector<uint8_t>& keys) {
  if (ch == 0x7F)
    keys.push_back(0x08);
  else if (ch == 0)
    keys.insert(keys.end(), {0, 0x03});
  else if (ch < 0x20)
    keys.push_back(static_cast<uint8_t>(ch));
  else if (int byte = code_page::ByteFor(ch); byte > 0)
    keys.push_back(static_cast<uint8_t>(byte));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  FuzzBytes in(data, size);
  bool utf8 = (in.Next() & 1) == 0;
  KeyDecoder pieces = Make(utf8), whole = Make(utf8);
  KeyQueue fromPieces, fromWhole;
  std::string sinceDelay;
  std::vector<uint8_t> expected;
  bool plain = true;  // no byte that may begin a key string: the reference alone says what the keys are
  auto delay = [&] {
    whole.Feed(sinceDelay, fromWhole);
    LetTheDelayPass(pieces, fromPieces, sinceDelay.size() + 16);
    LetTheDelayPass(whole, fromWhole, sinceDelay.size() + 16);
    if (utf8)
      for (char32_t ch : ReferenceUtf8(sinceDelay)) AddExpected(ch, expected);
    sinceDelay.clear();
  };
  while (in.More()) {
    uint8_t head = in.Next();
    std::string read;
    for (int i = 0; i < (head & 0x0F) && in.More(); ++i) read += static_cast<char>(in.Next());
    for (char c : read) plain = plain && c != '\033' && c != '\x7f' && c != '\x9b';
    pieces.Feed(read, fromPieces);
    sinceDelay += read;
    if (head & 0x80) delay();
  }
  delay();
  std::vector<uint8_t> got = Drain(fromPieces);
  FUZZ_CHECK(got == Drain(fromWhole), "where the reads ended changed the keys");
  if (utf8 && plain) FUZZ_CHECK(got == expected, "the characters read are not those the bytes hold");
  return 0;
}
