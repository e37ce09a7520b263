// Terminal input to PC keystrokes. Scan codes are those of a PC enhanced keyboard as INT 16h gives them.
// Raw sequences are ESC [ (CSI) or ESC O (SS3), parameter bytes, then one final byte; the modifier
// parameter counts as the terminal types that send them do: 2 Shift, 3 Alt, 5 Ctrl.
// Terminal strings (ESC ] OSC, ESC P DCS, ESC _ APC, ESC ^ PM, ESC X SOS) and CSI with a private marker
// (? > < =) are replies, never keys: they are swallowed up to BEL, ST (ESC \) or the end of the read.
#include "host/key_decoder.h"

#include <string_view>

#include "platform/code_page.h"

namespace {

using namespace key_code;

constexpr uint8_t Esc = 0x1B;
constexpr char32_t Bel = 0x07, StringTerminator = 0x9C;

bool StringIntroducer(char32_t ch) { return ch == ']' || ch == 'P' || ch == '_' || ch == '^' || ch == 'X'; }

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

// The grey keys by modifier, in MovingKey order; Shift leaves them as they are.
uint8_t MovingScanCode(int modifier, int key) {
  constexpr uint8_t Codes[3][10] = {
      {0x48, 0x50, 0x4B, 0x4D, 0x47, 0x4F, 0x49, 0x51, 0x52, 0x53},  // plain and Shift
      {0x8D, 0x91, 0x73, 0x74, 0x77, 0x75, 0x84, 0x76, 0x92, 0x93},  // Ctrl
      {0x98, 0xA0, 0x9B, 0x9D, 0x97, 0x9F, 0x99, 0xA1, 0xA2, 0xA3},  // Alt
  };
  constexpr int RowOfModifier[4] = {0, 0, 1, 2};
  if (modifier < 0 || modifier > 3 || key < 0 || key > MoveDelete) return 0;
  return Codes[RowOfModifier[modifier]][key];
}

// xterm-style terminfo numbers the modified function keys in blocks of 12:
// F13-F24 Shift, F25-F36 Ctrl, F37-F48 Ctrl+Shift (no PC key), F49-F60 Alt.
uint8_t NumberedFunctionScanCode(int number) {
  if (number < 1 || number > 60) return 0;
  int block = (number - 1) / 12, n = (number - 1) % 12 + 1;
  constexpr int ModifierOfBlock[5] = {0, 1, 2, -1, 3};
  return FunctionScanCode(ModifierOfBlock[block], n);
}

// The modifier a sequence's parameter (or a terminfo name's digit) stands for; -1 for combinations the PC lacks.
int ModifierOfParameter(int parameter) {
  switch (parameter) {
    case 0:
    case 1: return Plain;
    case 2: return Shift;
    case 3: return Alt;
    case 5: return Control;
    default: return -1;
  }
}

PcKey Extended(uint8_t scan) { return {scan, true}; }

// The keystroke a key code gives, if any.
bool FromCode(int code, bool modifiedFunctionsNumbered, PcKey& key) {
  uint8_t scan = 0;
  switch (code) {
    case Enter:
    case DefinedKeypadEnter: key = {0x0D}; return true;
    case Backspace: key = {0x08}; return true;
    case BackTab: scan = 0x0F; break;
    case Up:
    case ScrollBackward: scan = 0x48; break;
    case Down:
    case ScrollForward: scan = 0x50; break;
    case Left:
    case ShiftLeft: scan = 0x4B; break;
    case Right:
    case ShiftRight: scan = 0x4D; break;
    case Home:
    case ShiftHome:
    case Find:
    case KeypadUpperLeft:
    case DefinedHome: scan = 0x47; break;
    case End:
    case ShiftEnd:
    case Select:
    case KeypadLowerLeft:
    case DefinedEnd: scan = 0x4F; break;
    case PreviousPage:
    case ShiftPrevious:
    case KeypadUpperRight: scan = 0x49; break;
    case NextPage:
    case ShiftNext:
    case KeypadLowerRight: scan = 0x51; break;
    case Insert:
    case ShiftInsert: scan = 0x52; break;
    case Delete:
    case ShiftDelete: scan = 0x53; break;
    default:
      if (code > F0 && code <= F(12))
        scan = FunctionScanCode(Plain, code - F0);
      else if (code > F(12) && code <= F(63))
        scan = modifiedFunctionsNumbered ? NumberedFunctionScanCode(code - F0) : 0;
      else if (code > DefinedFunction && code < DefinedFunction + 64)
        scan = FunctionScanCode((code - DefinedFunction) / 16, (code - DefinedFunction) % 16);
      else if (code > DefinedKeypad && code < DefinedKeypad + 0x7F) {
        key = {static_cast<uint8_t>(code - DefinedKeypad)};
        return true;
      } else if (code >= DefinedMoving && code < DefinedMoving + 64)
        scan = MovingScanCode((code - DefinedMoving) / 16, (code - DefinedMoving) % 16);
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

// The key a whole sequence stands for, as one of our codes; 0 when it is not a key the PC has.
// parameters holds only digits and ';'.
int FromSequence(char introducer, std::string_view parameters, char final) {
  int values[2] = {0, 0}, count = 0;
  if (!parameters.empty()) {
    count = 1;
    for (char c : parameters) {
      if (c == ';') {
        if (++count > 2) return 0;
      } else {
        int& v = values[count - 1];
        v = v * 10 + (c - '0');
        if (v > 99) return 0;
      }
    }
  }
  // CSI puts the modifier second (ESC [ 1 ; 5 A); SS3 may carry it alone (ESC O 5 P).
  bool ss3 = introducer == 'O';
  int modifier = ModifierOfParameter(count == 2 ? values[1] : ss3 && count == 1 ? values[0] : 1);
  int number = ss3 || count == 0 ? 1 : values[0];
  if (modifier < 0) return 0;
  auto moving = [&](MovingKey key) { return number <= 1 ? Moving(static_cast<Modifier>(modifier), key) : 0; };
  switch (final) {
    case 'A': return moving(MoveUp);
    case 'B': return moving(MoveDown);
    case 'C': return moving(MoveRight);
    case 'D': return moving(MoveLeft);
    case 'H': return moving(MoveHome);
    case 'F': return moving(MoveEnd);
    case 'P':
    case 'Q':
    case 'R':
    case 'S': return number <= 1 ? Function(static_cast<Modifier>(modifier), final - 'P' + 1) : 0;
    case 'Z': return !ss3 && count == 0 ? BackTab : 0;
    case 'M': return ss3 && count == 0 ? DefinedKeypadEnter : 0;
    case '~': break;
    default:
      if (ss3 && count == 0 && final >= 'j' && final <= 'y') {
        // The keypad in application mode: j-o are * + , - . / and p-y the digits.
        constexpr std::string_view Keys = "*+,-./0123456789";
        return Keypad(Keys[final - 'j']);
      }
      return 0;
  }
  if (ss3 || count == 0) return 0;
  auto mod = static_cast<Modifier>(modifier);
  switch (number) {
    case 1:
    case 7: return Moving(mod, MoveHome);
    case 2: return Moving(mod, MoveInsert);
    case 3: return Moving(mod, MoveDelete);
    case 4:
    case 8: return Moving(mod, MoveEnd);
    case 5: return Moving(mod, MovePageUp);
    case 6: return Moving(mod, MovePageDown);
    default: break;
  }
  // F1-F12 as ESC [ 11 ~ ... ESC [ 24 ~, skipping 16 and 22.
  constexpr int Numbers[12] = {11, 12, 13, 14, 15, 17, 18, 19, 20, 21, 23, 24};
  for (int n = 1; n <= 12; ++n)
    if (Numbers[n - 1] == number) return Function(mod, n);
  return 0;
}

}  // namespace

int key_code::ForTerminfoName(std::string_view name) {
  constexpr struct {
    std::string_view Name;
    char Ch;
  } KeypadNames[] = {{"kpADD", '+'}, {"kpSUB", '-'}, {"kpMUL", '*'}, {"kpDIV", '/'},
                     {"kpDOT", '.'}, {"kpCMA", ','}, {"kpZRO", '0'}};
  for (auto k : KeypadNames)
    if (name == k.Name) return Keypad(k.Ch);
  // terminfo's keypad corners (ka1 ...) are Home, PgUp, End, PgDn; the edges between them are the arrows.
  constexpr struct {
    std::string_view Name;
    MovingKey Key;
  } KeypadEdges[] = {{"ka2", MoveUp}, {"kb1", MoveLeft}, {"kb3", MoveRight}, {"kc2", MoveDown}};
  for (auto k : KeypadEdges)
    if (name == k.Name) return Moving(Plain, k.Key);
  // The grey keys with a modifier: the digit is the sequence's modifier parameter (kLFT5 is Ctrl+Left);
  // kUP and kDN alone are Shift+Up and Shift+Down.
  constexpr struct {
    std::string_view Stem;
    MovingKey Key;
  } Stems[] = {{"kUP", MoveUp},   {"kDN", MoveDown},    {"kLFT", MoveLeft},     {"kRIT", MoveRight}, {"kHOM", MoveHome},
               {"kEND", MoveEnd}, {"kPRV", MovePageUp}, {"kNXT", MovePageDown}, {"kIC", MoveInsert}, {"kDC", MoveDelete}};
  for (auto s : Stems) {
    if (!name.starts_with(s.Stem)) continue;
    std::string_view digit = name.substr(s.Stem.size());
    if (digit.empty()) return Moving(Shift, s.Key);
    if (digit.size() != 1 || digit[0] < '0' || digit[0] > '9') continue;
    int modifier = ModifierOfParameter(digit[0] - '0');
    return modifier > Plain ? Moving(static_cast<Modifier>(modifier), s.Key) : 0;
  }
  return 0;
}

void PcKeys::AppendTo(KeyQueue& queue) const {
  for (int i = 0; i < Count; ++i) {
    if (Keys[i].Extended)
      queue.PushExtended(Keys[i].Value);
    else
      queue.PushChar(Keys[i].Value);
  }
}

// What is held when the next event cannot continue it: Esc; ESC O or ESC [ as Alt+O or Esc and '[',
// a string introducer alone likewise (ESC P is Alt+P); a sequence or string already under way is dropped.
void KeyDecoder::Release(PcKeys& out) {
  State held = state_;
  state_ = State::Idle;
  if (held == State::Escape) {
    out.Add({Esc});
  } else if (held == State::Introduced || held == State::StringStart) {
    if (uint8_t scan = AltScanCode(static_cast<char32_t>(introducer_))) {
      out.Add(Extended(scan));
    } else {
      out.Add({Esc});
      FromCharacter(static_cast<char32_t>(introducer_), out);
    }
  }
}

void KeyDecoder::Finish(char final, PcKeys& out) {
  state_ = State::Idle;
  std::string_view parameters(body_.data(), static_cast<std::size_t>(bodyLength_));
  // Private markers and intermediate bytes belong to reports and sequences that are no keys.
  if (bodyOverflow_ || parameters.find_first_not_of("0123456789;") != std::string_view::npos) {
    TakeReport(final);
    return;
  }
  PcKey key;
  if (FromCode(FromSequence(introducer_, parameters, final), modifiedFunctionsNumbered_, key)) out.Add(key);
}

// The answer to the DECRQM question about mode 2026, ESC [ ? 2026 ; Ps $ y: Ps 1 set, 2 reset,
// 3 permanently set mean the terminal knows the mode; 0 (unknown) and 4 (permanently reset) do not.
void KeyDecoder::TakeReport(char final) {
  std::string_view body(body_.data(), static_cast<std::size_t>(bodyLength_));
  constexpr std::string_view Start = "?2026;";
  if (final != 'y' || introducer_ != '[' || bodyOverflow_ || !body.starts_with(Start) || !body.ends_with('$')) return;
  std::string_view state = body.substr(Start.size(), body.size() - Start.size() - 1);
  if (state == "1" || state == "2" || state == "3") synchronizedOutputReported_ = true;
}

PcKeys KeyDecoder::Character(char32_t ch) {
  PcKeys out;
  switch (state_) {
    case State::Escape:
      if (ch == '[' || ch == 'O') {
        state_ = State::Introduced;
        introducer_ = static_cast<char>(ch);
        bodyLength_ = 0;
        bodyOverflow_ = false;
        return out;
      }
      if (StringIntroducer(ch)) {
        state_ = State::StringStart;
        introducer_ = static_cast<char>(ch);
        return out;
      }
      if (uint8_t scan = AltScanCode(ch)) {
        state_ = State::Idle;
        out.Add(Extended(scan));
        return out;
      }
      Release(out);
      break;
    case State::Introduced:
    case State::Collecting:
      if (ch >= 0x20 && ch <= 0x3F) {
        state_ = State::Collecting;
        if (bodyLength_ < static_cast<int>(body_.size()))
          body_[bodyLength_++] = static_cast<char>(ch);
        else
          bodyOverflow_ = true;
        return out;
      }
      if (ch >= 0x40 && ch <= 0x7E) {
        Finish(static_cast<char>(ch), out);
        return out;
      }
      if (PrivateSequence() && (ch == Bel || ch == StringTerminator || ch == Esc)) {
        state_ = ch == Esc ? State::Swallowing : State::Idle;
        return out;
      }
      Release(out);
      break;
    case State::StringStart:
      // Anything but a further Esc in the same read means the terminal is sending a string.
      if (ch == Esc) {
        Release(out);
        break;
      }
      state_ = ch == Bel || ch == StringTerminator ? State::Idle : State::String;
      return out;
    case State::String:
      if (ch == Bel || ch == StringTerminator) state_ = State::Idle;
      if (ch == Esc) state_ = State::Swallowing;
      return out;
    case State::Swallowing:
      if (ch == '\\') {
        state_ = State::Idle;
        return out;
      }
      // Any other ESC sequence abandons what was being swallowed and is read on its own.
      state_ = State::Escape;
      return Character(ch);
    case State::Idle: break;
  }
  if (ch == Esc)
    state_ = State::Escape;  // Esc alone, Alt+key or a sequence: the next read tells
  else
    FromCharacter(ch, out);
  return out;
}

PcKeys KeyDecoder::Code(int code) {
  PcKeys out;
  Release(out);
  PcKey key;
  if (FromCode(code, modifiedFunctionsNumbered_, key)) out.Add(key);
  return out;
}

PcKeys KeyDecoder::NoMoreInput() {
  PcKeys out;
  Release(out);
  return out;
}
