// The terminal byte decoder fed what the key input may hand it, in any order: characters (sequence bytes
// most often), key codes over the whole range terminfo's and ours use, and "nothing more for now".
// Each event gives at most what was held plus one key, never a zero keystroke; a held Esc is given back
// as Esc; a key code or "nothing more" leaves nothing held; with nothing held, a typed character is itself;
// a CSI or SS3 sequence is held whole however long it grows, and its final byte gives one key at most.
#include <cstddef>
#include <cstdint>

#include "platform/code_page.h"
#include "host/key_decoder.h"
#include "tests/fuzz/fuzz_check.h"

namespace {

constexpr uint8_t Esc = 0x1B;

// Event bytes: 00h-7Fh and 8Ch-FFh a character of that value; 80h-83h a key code of ten bits;
// 84h-87h a wide character; 88h nothing more; 89h-8Bh the numbering of F13 and up.
enum class Kind { Character, Code, NoMoreInput, Numbering };

struct Event {
  Kind What;
  char32_t Ch = 0;
  int Code = 0;
};

Event NextEvent(FuzzBytes& in) {
  uint8_t op = in.Next();
  if (op >= 0x80 && op <= 0x83) return {Kind::Code, 0, (op & 3) << 8 | in.Next()};
  if (op >= 0x84 && op <= 0x87) return {Kind::Character, static_cast<char32_t>((op & 3) << 16 | in.NextWord())};
  if (op == 0x88) return {Kind::NoMoreInput};
  if (op >= 0x89 && op <= 0x8B) return {Kind::Numbering, 0, op & 1};
  return {Kind::Character, op};
}

void CheckKeys(const PcKeys& keys, bool held) {
  // A held sequence gives back at most Esc and one character; then the event's own key.
  FUZZ_CHECK(keys.Count >= 0 && keys.Count <= (held ? 3 : 1), "more keystrokes than were held plus one");
  for (int i = 0; i < keys.Count; ++i) FUZZ_CHECK(keys.Keys[i].Value != 0, "a zero keystroke, which reads as an extended key");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  KeyDecoder decoder;
  FuzzBytes in(data, size);
  bool bareEscape = false;  // the last event was an Esc on its own, so exactly an Esc is held
  bool inSequence = false;  // within a sequence's body: ESC [ or ESC O, then parameter bytes
  while (in.More()) {
    Event event = NextEvent(in);
    bool held = decoder.EscapeHeld();
    FUZZ_CHECK(!bareEscape || held, "an Esc was typed, yet nothing is held");
    PcKeys keys;
    switch (event.What) {
      case Kind::Character: {
        keys = decoder.Character(event.Ch);
        CheckKeys(keys, held);
        if (inSequence && event.Ch >= 0x20 && event.Ch <= 0x3F) {
          FUZZ_CHECK(keys.Count == 0 && decoder.EscapeHeld(), "a sequence's body byte was not held");
        } else if (inSequence && event.Ch >= 0x40 && event.Ch <= 0x7E) {
          FUZZ_CHECK(keys.Count <= 1 && !decoder.EscapeHeld(), "a sequence's final byte left more than one key");
          inSequence = false;
        } else {
          inSequence = false;
        }
        if (bareEscape && (event.Ch == '[' || event.Ch == 'O')) {
          FUZZ_CHECK(keys.Count == 0 && decoder.EscapeHeld(), "a sequence's introducer was not held");
          inSequence = true;
        }
        if (!held && event.Ch != Esc) {
          int byte = event.Ch == 0x7F ? 0x08 : event.Ch == 0 ? -1 : event.Ch < 0x20 ? static_cast<int>(event.Ch) : code_page::ByteFor(event.Ch);
          if (byte > 0) {
            FUZZ_CHECK(keys.Count == 1 && keys.Keys[0] == (PcKey{static_cast<uint8_t>(byte), false}), "a typed character is not itself");
            if (event.Ch >= 0x80) FUZZ_CHECK(code_page::UnicodeFor(static_cast<uint8_t>(byte)) == event.Ch, "a character maps to another's byte");
          } else if (event.Ch == 0) {
            FUZZ_CHECK(keys.Count == 1 && keys.Keys[0] == (PcKey{0x03, true}), "Ctrl+@ is not the PC's");
          } else {
            FUZZ_CHECK(keys.Count == 0, "a character the PC lacks gave a keystroke");
          }
          FUZZ_CHECK(!decoder.EscapeHeld(), "a plain character left something held");
        }
        if (event.Ch == Esc) FUZZ_CHECK(decoder.EscapeHeld(), "an Esc is not held for the next read");
        // Only an Esc typed with nothing else held is known to stand alone (inside a terminal's string it may end it).
        bareEscape = event.Ch == Esc && (!held || bareEscape);
        break;
      }
      case Kind::Code:
        keys = decoder.Code(event.Code);
        CheckKeys(keys, held);
        if (bareEscape) FUZZ_CHECK(keys.Count >= 1 && keys.Keys[0] == (PcKey{Esc, false}), "a held Esc was lost before a key code");
        FUZZ_CHECK(!decoder.EscapeHeld(), "a key code left something held");
        bareEscape = false;
        inSequence = false;
        break;
      case Kind::NoMoreInput:
        keys = decoder.NoMoreInput();
        CheckKeys(keys, held);
        FUZZ_CHECK(held || keys.Count == 0, "nothing was held, yet keys came out");
        if (bareEscape) FUZZ_CHECK(keys.Count == 1 && keys.Keys[0] == (PcKey{Esc, false}), "a held Esc did not come back as Esc");
        FUZZ_CHECK(!decoder.EscapeHeld(), "still holding after nothing more came");
        bareEscape = false;
        inSequence = false;
        break;
      case Kind::Numbering:
        decoder.SetModifiedFunctionsNumbered(event.Code != 0);
        FUZZ_CHECK(decoder.EscapeHeld() == held, "the numbering of F13 and up changed what is held");
        break;
    }
  }
  return 0;
}
