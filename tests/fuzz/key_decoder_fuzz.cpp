// The key decoder against a table of known keys: the input picks keys (every key string of a few terminal
// types, the common sequences, characters in UTF-8, Esc and Alt keys, the terminal's replies) and where the
// reads between them are cut; the decoder must give exactly the keys picked, however the bytes were cut.
// Esc and the Alt keys are followed by the escape delay, as a person types them; nothing else is. Pasted
// characters count as the characters they are.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "host/terminal_keys.h"
#include "tests/fuzz/fuzz_check.h"

namespace {

struct Known {
  std::string Bytes;
  std::vector<PcKey> Keys;
  bool DelayAfter = false;
};

PcKey Scan(uint8_t s) { return {s, true}; }
PcKey Char(uint8_t c) { return {c, false}; }

// The key strings of an xterm, a tmux, an rxvt and the Linux console, as terminfo names them.
const std::vector<std::pair<std::string, std::string>> Capabilities = {
    {"kcuu1", "\033OA"}, {"kcud1", "\033OB"}, {"kcub1", "\033OD"}, {"kcuf1", "\033OC"},  {"khome", "\033OH"},
    {"kend", "\033OF"},  {"kpp", "\033[5~"},  {"knp", "\033[6~"},  {"kich1", "\033[2~"}, {"kdch1", "\033[3~"},
    {"kbs", "\177"},     {"kent", "\033OM"},  {"kf1", "\033OP"},   {"kf5", "\033[15~"},  {"kf12", "\033[24~"},
    {"kfnd", "\033[1~"}, {"kslt", "\033[4~"}, {"kDC5", "\033[3^"}, {"kFND", "\033[1$"},  {"kLFT5", "\033Od"},
    {"kUP5", "\033Oa"},  {"kf2", "\033[[B"},  {"kcbt", "\033[Z"},  {"kb2", "\033OE"},
};

std::vector<Known> KnownKeys() {
  std::vector<Known> known;
  for (const auto& [name, value] : Capabilities) {
    PcKey key;
    if (KeyOfCapability(name, key))
      known.push_back({value, key.Value || key.Extended ? std::vector<PcKey>{key} : std::vector<PcKey>{}});
  }
  // The common sequences the grammar reads.
  known.push_back({"\033[1;5A", {Scan(0x8D)}});
  known.push_back({"\033[1;3F", {Scan(0x9F)}});
  known.push_back({"\033[5;5~", {Scan(0x84)}});
  known.push_back({"\033[1;2P", {Scan(0x54)}});
  known.push_back({"\033[21;3~", {Scan(0x71)}});
  known.push_back({"\033O5S", {Scan(0x61)}});
  known.push_back({"\033Oq", {Char('1')}});
  known.push_back({"\033[A", {Scan(0x48)}});
  known.push_back({"\033[H", {Scan(0x47)}});
  // Characters.
  for (uint8_t c : {'a', 'Z', '0', ' ', '~', '\r', '\t'}) known.push_back({std::string(1, static_cast<char>(c)), {Char(c)}});
  known.push_back({"\xC3\xA9", {Char(0x82)}});      // é
  known.push_back({"\xE2\x96\x91", {Char(0xB0)}});  // ░
  known.push_back({"\xE2\x82\xAC", {}});            // € has no byte in the code page
  known.push_back({std::string(1, '\0'), {Scan(0x03)}});
  // Esc and Alt, each with the delay after it.
  known.push_back({"\033", {Char(0x1B)}, true});
  known.push_back({"\033x", {Scan(0x2D)}, true});
  known.push_back({"\0337", {Scan(0x7E)}, true});
  known.push_back({"\033O", {Scan(0x18)}, true});
  known.push_back({"\033P", {Scan(0x19)}, true});
  // Replies and strings: no keys.
  known.push_back({"\033[?2026;2$y", {}});
  known.push_back({"\033[>41;390;0c", {}});
  known.push_back({"\033]11;rgb:0000/0000/0000\a", {}});
  known.push_back({"\033P1$r0;1m\033\\", {}});
  // A paste: its text alone, never its line breaks or Escs.
  known.push_back({"\033[200~ab\r\033x\033[201~", {Char('a'), Char('b'), Char('x')}});
  return known;
}

std::vector<PcKey> Drain(KeyQueue& queue) {
  std::vector<PcKey> keys;
  while (!queue.Empty()) {
    uint8_t b = queue.Pop();
    keys.push_back(b == 0 ? Scan(queue.Pop()) : Char(b));
  }
  return keys;
}

}  // namespace

// Input: pairs of bytes, the first picking a key, the second how many bytes the next read holds (0: the
// read ends with this key).
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  static const std::vector<Known> known = KnownKeys();
  static const KeyTable table = KeyTable::For(Capabilities);
  FuzzBytes in(data, size);
  KeyDecoder decoder(table);
  KeyQueue queue;
  std::vector<PcKey> expected;
  std::string pending;
  // Sends what is pending in reads of the lengths the input picks; with the delay after, lets it pass.
  auto send = [&](bool delay, uint8_t cut) {
    std::size_t at = 0;
    while (at < pending.size()) {
      std::size_t n = cut == 0 ? pending.size() - at : std::min<std::size_t>(cut, pending.size() - at);
      decoder.Feed(std::string_view(pending).substr(at, n), queue);
      at += n;
    }
    pending.clear();
    if (delay)
      for (int i = 0; decoder.Wait(25) >= 0; ++i) {
        FUZZ_CHECK(i < 64, "the delay passed and the wait went on");
        decoder.TimeOut(queue);
      }
  };
  while (in.More()) {
    const Known& k = known[in.Next() % known.size()];
    uint8_t cut = in.Next() % 8;
    pending += k.Bytes;
    expected.insert(expected.end(), k.Keys.begin(), k.Keys.end());
    if (k.DelayAfter || cut == 0) send(k.DelayAfter, cut);
  }
  send(true, 0);
  std::vector<PcKey> got = Drain(queue);
  FUZZ_CHECK(got == expected, "the keys read are not the keys sent");
  return 0;
}
