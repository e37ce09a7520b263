// Terminal input to PC keystrokes. Scan codes are those of a PC enhanced keyboard as INT 16h gives them.
#include "host/key_decoder.h"

#include <string_view>

#include "host/code_page.h"

namespace {

constexpr uint8_t Esc = 0x1B;

// Alt with a letter gives the scan code of its key, counted along the QWERTY rows.
constexpr std::string_view TopRow = "QWERTYUIOP", MiddleRow = "ASDFGHJKL", BottomRow = "ZXCVBNM", Digits = "1234567890";

// The scan code Alt+ch gives, or 0 when the PC has none.
uint8_t AltScanCode(char32_t ch) {
  if (ch >= 'a' && ch <= 'z') ch -= 'a' - 'A';
  if (ch > 0x7F) return 0;
  char c = static_cast<char>(ch);
  if (auto i = TopRow.find(c); i != std::string_view::npos) return static_cast<uint8_t>(0x10 + i);
  if (auto i = MiddleRow.find(c); i != std::string_view::npos) return static_cast<uint8_t>(0x1E + i);
  if (auto i = BottomRow.find(c); i != std::string_view::npos) return static_cast<uint8_t>(0x2C + i);
  if (auto i = Digits.find(c); i != std::string_view::npos) return static_cast<uint8_t>(0x78 + i);
  if (c == '-') return 0x82;
  if (c == '=') return 0x83;
  return 0;
}

// F1-F12 with a modifier (0 none, 1 Shift, 2 Ctrl, 3 Alt); 0 for none.
uint8_t FunctionScanCode(int modifier, int n) {
  constexpr uint8_t FirstTen[4] = {0x3B, 0x54, 0x5E, 0x68};
  constexpr uint8_t Eleventh[4] = {0x85, 0x87, 0x89, 0x8B};
  if (modifier < 0 || modifier > 3 || n < 1 || n > 12) return 0;
  if (n <= 10) return static_cast<uint8_t>(FirstTen[modifier] + n - 1);
  return static_cast<uint8_t>(Eleventh[modifier] + n - 11);
}

// xterm-style terminfo numbers the modified function keys in blocks of 12:
// F13-F24 Shift, F25-F36 Ctrl, F37-F48 Ctrl+Shift (no PC key), F49-F60 Alt.
uint8_t NumberedFunctionScanCode(int number) {
  if (number < 1 || number > 60) return 0;
  int block = (number - 1) / 12, n = (number - 1) % 12 + 1;
  constexpr int ModifierOfBlock[5] = {0, 1, 2, -1, 3};
  return FunctionScanCode(ModifierOfBlock[block], n);
}

PcKey Extended(uint8_t scan) { return {scan, true}; }

// The keystroke a key code gives, if any.
bool FromCode(int code, PcKey& key) {
  using namespace key_code;
  uint8_t scan = 0;
  switch (code) {
    case Enter:
    case DefinedKeypadEnter: key = {0x0D}; return true;
    case Backspace: key = {0x08}; return true;
    case BackTab: scan = 0x0F; break;
    case Up: scan = 0x48; break;
    case Down: scan = 0x50; break;
    case Left: scan = 0x4B; break;
    case Right: scan = 0x4D; break;
    case Home:
    case Find:
    case KeypadUpperLeft:
    case DefinedHome: scan = 0x47; break;
    case End:
    case Select:
    case KeypadLowerLeft:
    case DefinedEnd: scan = 0x4F; break;
    case PreviousPage:
    case KeypadUpperRight: scan = 0x49; break;
    case NextPage:
    case KeypadLowerRight: scan = 0x51; break;
    case Insert: scan = 0x52; break;
    case Delete: scan = 0x53; break;
    default:
      if (code > F0 && code <= F(63))
        scan = NumberedFunctionScanCode(code - F0);
      else if (code > DefinedFunction && code < DefinedFunction + 64)
        scan = FunctionScanCode((code - DefinedFunction) / 16, (code - DefinedFunction) % 16);
      break;
  }
  if (scan == 0) return false;
  key = Extended(scan);
  return true;
}

// A character typed on its own.
void FromCharacter(char32_t ch, PcKeys& out) {
  if (ch == 0x7F) {
    out.Add({0x08});  // the Backspace key of most terminals
  } else if (ch == 0) {
    out.Add(Extended(0x03));  // Ctrl+@, as the PC keyboard gives it
  } else if (ch < 0x20) {
    out.Add({static_cast<uint8_t>(ch)});  // Ctrl+letter, Tab, Enter, Ctrl+H
  } else if (int byte = code_page::ByteFor(ch); byte > 0) {
    out.Add({static_cast<uint8_t>(byte)});
  }
}

}  // namespace

void PcKeys::AppendTo(KeyQueue& queue) const {
  for (int i = 0; i < Count; ++i) {
    if (Keys[i].Extended)
      queue.PushExtended(Keys[i].Value);
    else
      queue.PushChar(Keys[i].Value);
  }
}

PcKeys KeyDecoder::Character(char32_t ch) {
  PcKeys out;
  if (escapeHeld_) {
    escapeHeld_ = false;
    if (uint8_t scan = AltScanCode(ch)) {
      out.Add(Extended(scan));
      return out;
    }
    out.Add({Esc});
  }
  if (ch == Esc)
    escapeHeld_ = true;  // Esc alone or the start of Alt+key: the next read tells
  else
    FromCharacter(ch, out);
  return out;
}

PcKeys KeyDecoder::Code(int code) {
  PcKeys out;
  if (escapeHeld_) {
    escapeHeld_ = false;
    out.Add({Esc});
  }
  PcKey key;
  if (FromCode(code, key)) out.Add(key);
  return out;
}

PcKeys KeyDecoder::NoMoreInput() {
  PcKeys out;
  if (escapeHeld_) {
    escapeHeld_ = false;
    out.Add({Esc});
  }
  return out;
}
