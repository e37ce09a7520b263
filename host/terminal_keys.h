// Terminal input to PC keystrokes, in one pipeline: the terminal type's key strings in one table, matched
// first so that a type's own meaning wins; every other escape sequence read by its grammar (a complete CSI or
// SS3 sequence is the key its final byte and parameters name, as common terminals send them; the
// terminal's replies and strings are swallowed whole); the rest characters, from UTF-8 or one byte each.
// Pasted text (between ESC [ 200 ~ and ESC [ 201 ~, where bracketed paste is on) is queued as pasted
// characters, never as keys. One timer: a lone Esc or half a character waits for the escape delay; a
// sequence begun, a paste or a reply under way waits longer, whatever that delay. Scan codes are the PC's,
// as INT 16h gives them. No terminal here: the front end reads the bytes and keeps the time.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/host.h"

// One PC keystroke: a character byte, or a scan code when Extended; neither (0) for a key the PC lacks.
struct PcKey {
  uint8_t Value = 0;
  bool Extended = false;
  bool operator==(const PcKey&) const = default;
};

// The key capability names the front end reads from terminfo, standard and extended, in the order a key
// table takes them: where two name one string, the first one's key holds.
const std::vector<std::string>& KeyCapabilityNames();
// The PC key a terminfo key capability stands for; false for a name the front end does not read.
bool KeyOfCapability(std::string_view name, PcKey& key);

class KeyTable {
 public:
  // The terminal type's key strings, by their terminfo names; a string named twice keeps its first meaning.
  static KeyTable For(const std::vector<std::pair<std::string, std::string>>& capabilities);

  void Add(std::string_view sequence, PcKey key);
  enum class Match { None, Partial, Whole };
  // Whole: bytes begin with a key string (the shortest one: its key and length set); Partial: bytes are all
  // the beginning of one, which more bytes may complete; None: no key string begins here.
  Match Find(std::string_view bytes, PcKey& key, std::size_t& length) const;
  bool MayStart(unsigned char byte) const { return starts_[byte]; }

 private:
  std::vector<std::pair<std::string, PcKey>> sorted_;
  std::array<bool, 256> starts_{};
};

class KeyDecoder {
 public:
  // In a UTF-8 locale; otherwise each byte is the character the table gives.
  explicit KeyDecoder(KeyTable keys);
  KeyDecoder(KeyTable keys, const std::array<char32_t, 256>& singleByteCharacters);

  // What one read gave; the keys it completes go to the queue.
  void Feed(std::string_view bytes, KeyQueue& keys);
  // How many ms what is held may wait for the rest before it counts as it stands; -1 when nothing is held.
  int Wait(int escapeDelay) const;
  // The wait ran out with nothing more: what is held counts as it stands (Esc is Esc, a reply cut short is dropped).
  void TimeOut(KeyQueue& keys);
  // Whether the terminal has answered that it knows synchronized output (DEC private mode 2026).
  bool SynchronizedOutputReported() const { return syncReported_; }

  // A reply, a paste or a key sequence under way (ESC [, ESC O and more) waits this long at least, so that
  // one split across reads, as over a slow link, is never typed as keys.
  static constexpr int ReplyWait = 1000;
  // What a key sequence may hold before it can be no key: past it the rest is swallowed, not held.
  static constexpr std::size_t KeyParameterLimit = 16;
  // The most characters one paste types: the longest text a field holds.
  static constexpr std::size_t PasteLimit = 255;
  // The bytes held for what may still become more: never more than a key string or sequence runs to.
  std::size_t Held() const { return held_.size(); }

 private:
  std::size_t Step(std::string_view rest, bool last, KeyQueue& keys);
  std::size_t Escape(std::string_view rest, bool last, KeyQueue& keys);
  std::size_t Decode(std::string_view rest, bool last, char32_t& ch) const;
  std::size_t Character(std::string_view rest, bool last, KeyQueue& keys);
  std::size_t Swallow(std::string_view rest);
  std::size_t Paste(std::string_view rest, bool last, KeyQueue& keys);
  void Run(std::string_view bytes, bool last, KeyQueue& keys);

  KeyTable keys_;
  bool utf8_ = true;
  std::array<char32_t, 256> singleByte_{};
  std::string held_;  // bytes that may still become more
  // What is being swallowed: a private sequence (a reply) or a terminal's string.
  enum class Swallowing { Nothing, Sequence, String } swallowing_ = Swallowing::Nothing;
  std::size_t swallowed_ = 0;
  std::string reply_;  // a private sequence's first bytes
  bool syncReported_ = false;
  bool pasting_ = false;
  std::size_t pasted_ = 0;  // characters of this paste queued so far
};
