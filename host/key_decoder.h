// Terminal input to PC keystrokes: a small state machine fed with what curses reads
// (a character, a key code, or "nothing more for now") that gives the keys a PC keyboard would.
// Key codes mirror the curses values so this file needs no curses header; scan codes are the PC's.
#pragma once

#include <array>
#include <cstdint>

#include "platform/host.h"

namespace key_code {
// The curses key codes the decoder understands (the terminal side checks they match curses.h).
constexpr int Down = 0402, Up = 0403, Left = 0404, Right = 0405, Home = 0406, Backspace = 0407;
constexpr int F0 = 0410;  // F(n) is F0 + n, up to F(63)
constexpr int Delete = 0512, Insert = 0513, NextPage = 0522, PreviousPage = 0523, Enter = 0527;
constexpr int KeypadUpperLeft = 0534, KeypadUpperRight = 0535, KeypadLowerLeft = 0537, KeypadLowerRight = 0540;
constexpr int BackTab = 0541, End = 0550, Find = 0552, Select = 0601, Resize = 0632;
constexpr int F(int n) { return F0 + n; }

// Codes of our own for sequences the terminal side adds with define_key where terminfo lacks them.
constexpr int DefinedHome = 01001, DefinedEnd = 01002, DefinedKeypadEnter = 01003;
// F1-F12 with a modifier: DefinedFunction + modifier * 16 + n.
constexpr int DefinedFunction = 01100;
enum Modifier { Plain = 0, Shift = 1, Control = 2, Alt = 3 };
constexpr int Function(Modifier modifier, int n) { return DefinedFunction + modifier * 16 + n; }
}  // namespace key_code

// One PC keystroke: a character byte, or a scan code when Extended.
struct PcKey {
  uint8_t Value = 0;
  bool Extended = false;
  bool operator==(const PcKey&) const = default;
};

// What one input event gives: none, one or two keystrokes (a held Esc and the key after it).
struct PcKeys {
  std::array<PcKey, 2> Keys{};
  int Count = 0;

  void Add(PcKey key) { Keys[Count++] = key; }
  void AppendTo(KeyQueue& queue) const;
};

class KeyDecoder {
 public:
  // A character get_wch returned as such (control characters included).
  PcKeys Character(char32_t ch);
  // A key code get_wch returned with KEY_CODE_YES.
  PcKeys Code(int code);
  // Reading without waiting found nothing: a held Esc was a plain Esc.
  PcKeys NoMoreInput();

  bool EscapeHeld() const { return escapeHeld_; }

 private:
  bool escapeHeld_ = false;
};
