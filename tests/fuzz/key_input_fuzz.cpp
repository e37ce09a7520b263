// The key input fed bytes in reads of any length: where reads begin and end changes nothing while the escape
// delay never passes, a delay that passes always ends the wait, and every character given is one Unicode has.
// Input: a first byte choosing UTF-8 or single bytes, then reads, each a length byte (low four bits; the high
// bit lets the escape delay pass after it) and that many bytes.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "host/key_decoder.h"
#include "host/key_strings.h"
#include "tests/fuzz/fuzz_check.h"

namespace {

KeyStrings Keys() {
  // Overlapping strings, one key string a single byte and one beginning with an 8-bit byte.
  static const std::vector<KeyCapability> capabilities = {
      {"kcuu1", "\033OA"},  {"kcud1", "\033[B"},  {"khome", "\033[1~"}, {"kbs", "\x7f"},
      {"kf1", "\033OP"},    {"kf13", "\033[1;2P"}, {"kcbt", "\x9bZ"},  {"kLFT5", "\033[1;5D", true},
      {"kpADD", "\033Ok", true}, {"kpDOT", "\033O", true}};
  return KeyStrings::For(capabilities);
}

KeyInput Make(bool utf8) {
  if (utf8) return KeyInput(Keys());
  std::array<char32_t, 256> bytes{};
  for (int b = 0; b < 256; ++b) bytes[b] = static_cast<char32_t>(b);
  return KeyInput(Keys(), bytes);
}

void CheckEvents(const std::vector<InputEvent>& events) {
  for (const InputEvent& e : events)
    if (e.What == InputEvent::Character)
      FUZZ_CHECK(e.Value >= 0 && e.Value <= 0x10FFFF && (e.Value < 0xD800 || e.Value > 0xDFFF), "a character Unicode lacks");
}

// Gives up until nothing is held; each give-up lets go of at least one byte.
void GiveUpAll(KeyInput& input, std::vector<InputEvent>& events, std::size_t bound) {
  for (std::size_t i = 0; input.Waiting(); ++i) {
    FUZZ_CHECK(i <= bound, "the escape delay passed and the wait went on");
    input.GiveUp(events);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  FuzzBytes in(data, size);
  bool utf8 = (in.Next() & 1) == 0;
  KeyInput pieces = Make(utf8), whole = Make(utf8);
  std::vector<InputEvent> fromPieces, fromWhole;
  std::string sinceDelay;
  while (in.More()) {
    uint8_t head = in.Next();
    std::string read;
    for (int i = 0; i < (head & 0x0F) && in.More(); ++i) read += static_cast<char>(in.Next());
    pieces.Feed(read, fromPieces);
    sinceDelay += read;
    if (head & 0x80) {
      // The same bytes in one read, up to the same delay, give the same events.
      whole.Feed(sinceDelay, fromWhole);
      GiveUpAll(pieces, fromPieces, sinceDelay.size() + 16);
      GiveUpAll(whole, fromWhole, sinceDelay.size() + 16);
      FUZZ_CHECK(fromPieces == fromWhole, "where the reads ended changed the keys");
      sinceDelay.clear();
    }
  }
  whole.Feed(sinceDelay, fromWhole);
  GiveUpAll(pieces, fromPieces, sinceDelay.size() + 16);
  GiveUpAll(whole, fromWhole, sinceDelay.size() + 16);
  FUZZ_CHECK(fromPieces == fromWhole, "where the reads ended changed the keys");
  CheckEvents(fromPieces);
  // What a decoder makes of them never holds more than it may.
  KeyDecoder decoder;
  for (const InputEvent& e : fromPieces) {
    PcKeys keys = e.What == InputEvent::Code ? decoder.Code(e.Value) : decoder.Character(static_cast<char32_t>(e.Value));
    FUZZ_CHECK(keys.Count <= 3, "more keystrokes than were held plus one");
  }
  return 0;
}
