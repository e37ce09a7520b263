// Terminal input to PC keystrokes: a small state machine fed with what the key input gives
// (a character, a key code, or "nothing more for now") that gives the keys a PC keyboard would.
// terminfo's keys carry the numbers curses gives them; scan codes are the PC's.
// Escape sequences that terminfo does not name arrive byte by byte and are decoded here; the terminal's
// replies and strings (OSC, DCS, APC, PM, SOS, CSI with a private marker) are swallowed whole.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "platform/host.h"

namespace key_code {
// The codes of terminfo's keys the decoder understands, numbered as curses numbers them.
constexpr int Down = 0402, Up = 0403, Left = 0404, Right = 0405, Home = 0406, Backspace = 0407;
constexpr int F0 = 0410;  // F(n) is F0 + n, up to F(63)
constexpr int Delete = 0512, Insert = 0513, ScrollForward = 0520, ScrollBackward = 0521, NextPage = 0522, PreviousPage = 0523,
              Enter = 0527;
constexpr int KeypadUpperLeft = 0534, KeypadUpperRight = 0535, KeypadLowerLeft = 0537, KeypadLowerRight = 0540;
constexpr int BackTab = 0541, End = 0550, Find = 0552, Select = 0601, Resize = 0632;
constexpr int ShiftDelete = 0577, ShiftEnd = 0602, ShiftHome = 0607, ShiftInsert = 0610, ShiftLeft = 0611, ShiftNext = 0614,
              ShiftPrevious = 0616, ShiftRight = 0622;
constexpr int F(int n) { return F0 + n; }

// Our own codes, above that table (which ends at 0777): for the sequences the key input adds where terminfo
// names none, and for a terminal type's extended keys.
constexpr int DefinedHome = 01001, DefinedEnd = 01002, DefinedKeypadEnter = 01003;
enum Modifier { Plain = 0, Shift = 1, Control = 2, Alt = 3 };
// F1-F12 with a modifier: DefinedFunction + modifier * 16 + n.
constexpr int DefinedFunction = 01100;
constexpr int Function(Modifier modifier, int n) { return DefinedFunction + modifier * 16 + n; }
// A keypad key that types a character: DefinedKeypad + the ASCII character.
constexpr int DefinedKeypad = 01200;
constexpr int Keypad(char ch) { return DefinedKeypad + ch; }
// The ten grey keys with a modifier: DefinedMoving + modifier * 16 + the key.
enum MovingKey { MoveUp, MoveDown, MoveLeft, MoveRight, MoveHome, MoveEnd, MovePageUp, MovePageDown, MoveInsert, MoveDelete };
constexpr int DefinedMoving = 01400;
constexpr int Moving(Modifier modifier, MovingKey key) { return DefinedMoving + modifier * 16 + key; }
constexpr int FirstDefined = DefinedHome, LastDefined = Moving(Alt, MoveDelete);

// Our code for a terminal type's extended key, by its terminfo name (kpADD, kLFT5, ...); 0 for none.
int ForTerminfoName(std::string_view name);
}  // namespace key_code

// One PC keystroke: a character byte, or a scan code when Extended.
struct PcKey {
  uint8_t Value = 0;
  bool Extended = false;
  bool operator==(const PcKey&) const = default;
};

// What one input event gives: none, one or a few keystrokes (a held Esc or a cut-short sequence, then the key).
struct PcKeys {
  std::array<PcKey, 4> Keys{};
  int Count = 0;

  void Add(PcKey key) {
    if (Count < static_cast<int>(Keys.size())) Keys[Count++] = key;
  }
  void AppendTo(KeyQueue& queue) const;
};

class KeyDecoder {
 public:
  // A character read as such (control characters included).
  PcKeys Character(char32_t ch);
  // A key string's code: terminfo's own key or one of our codes.
  PcKeys Code(int code);
  // Reading without waiting found nothing: a held Esc was a plain Esc, a sequence or string cut short is dropped.
  PcKeys NoMoreInput();

  // Whether F13 and up are the modified F keys in blocks of 12 (Shift, Ctrl, Ctrl+Shift, Alt), as the
  // terminal types that send ESC [ 1 ; 2 P for Shift+F1 number them; elsewhere they mean other keys.
  void SetModifiedFunctionsNumbered(bool numbered) { modifiedFunctionsNumbered_ = numbered; }
  bool EscapeHeld() const { return state_ != State::Idle; }
  // Whether the terminal has answered that it knows synchronized output (DEC private mode 2026).
  bool SynchronizedOutputReported() const { return synchronizedOutputReported_; }

 private:
  // StringStart: ESC and a string introducer, which may still be an Alt key; String: inside a terminal's
  // string; Swallowing: an ESC inside a string or a private CSI, where ESC \ ends what is swallowed.
  enum class State { Idle, Escape, Introduced, Collecting, StringStart, String, Swallowing };

  void Release(PcKeys& out);
  void Finish(char final, PcKeys& out);
  void TakeReport(char final);
  bool PrivateSequence() const { return introducer_ == '[' && bodyLength_ > 0 && body_[0] >= '<' && body_[0] <= '?'; }

  State state_ = State::Idle;
  char introducer_ = 0;          // '[' or 'O' once a sequence has begun; a string's own introducer
  std::array<char, 12> body_{};  // parameter and intermediate bytes
  int bodyLength_ = 0;
  bool bodyOverflow_ = false;
  bool modifiedFunctionsNumbered_ = true;
  bool synchronizedOutputReported_ = false;
};
