// Key strings, escape sequences and characters to PC keystrokes. Sequences are ESC [ (CSI) or ESC O (SS3),
// parameter bytes, then one final byte; the modifier parameter counts as the terminals that send one do:
// 2 Shift, 3 Alt, 5 Ctrl. Terminal strings (ESC ] OSC, ESC P DCS, ESC _ APC, ESC ^ PM, ESC X SOS) end at BEL
// or ESC \; a CSI with a private marker (? > < =) is a reply and ends at its final byte. A paste runs from
// ESC [ 200 ~ to ESC [ 201 ~.
#include "host/terminal_keys.h"

#include <algorithm>

#include "platform/ascii_case.h"
#include "platform/code_page.h"
#include "platform/utf8.h"

namespace {

constexpr char Esc = 0x1B, Bel = 0x07;
constexpr std::size_t SequenceLimit = 256, StringLimit = 4096;  // what a reply or string may run to

PcKey Ext(uint8_t scan) { return {scan, true}; }
PcKey Char(uint8_t ch) { return {ch, false}; }

// The character of one of the keypad's own strings in application mode: ESC O j-o the operators, p-y the
// digits; 0 for any other string.
char KeypadCharacter(std::string_view sequence) {
  if (sequence.size() != 3 || sequence[0] != Esc || sequence[1] != 'O' || sequence[2] < 'j' || sequence[2] > 'y') return 0;
  return "*+,-./0123456789"[sequence[2] - 'j'];
}

enum Modifier { Plain, Shift, Control, Alt };
// The modifier a sequence's parameter (or a terminfo name's digit) stands for; -1 for combinations the PC lacks.
int ModifierOf(int parameter) {
  switch (parameter) {
    case 0:
    case 1: return Plain;
    case 2: return Shift;
    case 3: return Alt;
    case 5: return Control;
    default: return -1;
  }
}

// Alt with a letter or digit gives the scan code of its key, counted along the QWERTY rows; 0 for none.
uint8_t AltScanCode(unsigned char c) {
  constexpr std::string_view Rows[] = {"QWERTYUIOP", "ASDFGHJKL", "ZXCVBNM", "1234567890"};
  constexpr uint8_t First[] = {0x10, 0x1E, 0x2C, 0x78};
  char key = AsciiUpper(static_cast<char>(c));
  for (int r = 0; r < 4; ++r)
    if (auto i = Rows[r].find(key); i != std::string_view::npos) return static_cast<uint8_t>(First[r] + i);
  if (key == '-') return 0x82;
  if (key == '=') return 0x83;
  return 0;
}

// F1-F12 with a modifier.
PcKey FunctionKey(int modifier, int n) {
  constexpr uint8_t FirstTen[4] = {0x3B, 0x54, 0x5E, 0x68};
  constexpr uint8_t Eleventh[4] = {0x85, 0x87, 0x89, 0x8B};
  if (modifier < 0 || n < 1 || n > 12) return {};
  return Ext(static_cast<uint8_t>(n <= 10 ? FirstTen[modifier] + n - 1 : Eleventh[modifier] + n - 11));
}

// The ten grey keys, with a modifier; Shift leaves them as they are.
enum Grey { Up, Down, Left, Right, Home, End, PageUp, PageDown, Insert, Delete };
PcKey GreyKey(int modifier, Grey key) {
  constexpr uint8_t Codes[3][10] = {
      {0x48, 0x50, 0x4B, 0x4D, 0x47, 0x4F, 0x49, 0x51, 0x52, 0x53},  // plain and Shift
      {0x8D, 0x91, 0x73, 0x74, 0x77, 0x75, 0x84, 0x76, 0x92, 0x93},  // Ctrl
      {0x98, 0xA0, 0x9B, 0x9D, 0x97, 0x9F, 0x99, 0xA1, 0xA2, 0xA3},  // Alt
  };
  constexpr int RowOf[4] = {0, 0, 1, 2};
  if (modifier < 0) return {};
  return Ext(Codes[RowOf[modifier]][key]);
}

// The key a whole CSI or SS3 sequence names; none when the PC has no such key. parameters holds the
// bytes between the introducer and the final one.
PcKey FromSequence(char introducer, std::string_view parameters, char final) {
  if (parameters.size() > 8) return {};  // no key a terminal sends has more
  int values[2] = {0, 0}, count = 0;
  for (char c : parameters) {
    if (c == ';') {
      if (++count >= 2) return {};
    } else if (c >= '0' && c <= '9') {
      if ((values[count] = values[count] * 10 + (c - '0')) > 99) return {};
    } else {
      return {};  // a private marker or an intermediate byte: no key
    }
  }
  if (!parameters.empty()) ++count;
  // CSI puts the modifier second (ESC [ 1 ; 5 A); SS3 may carry it alone (ESC O 5 P).
  bool ss3 = introducer == 'O';
  int modifier = ModifierOf(count == 2 ? values[1] : ss3 && count == 1 ? values[0] : 1);
  int number = ss3 || count == 0 ? 1 : values[0];
  if (modifier < 0) return {};
  auto grey = [&](Grey key) { return number <= 1 ? GreyKey(modifier, key) : PcKey{}; };
  switch (final) {
    case 'A': return grey(Up);
    case 'B': return grey(Down);
    case 'C': return grey(Right);
    case 'D': return grey(Left);
    case 'H': return grey(Home);
    case 'F': return grey(End);
    case 'P':
    case 'Q':
    case 'R':
    case 'S': return number <= 1 ? FunctionKey(modifier, final - 'P' + 1) : PcKey{};
    case 'Z': return !ss3 && count == 0 ? Ext(0x0F) : PcKey{};
    case 'M': return ss3 && count == 0 ? Char(0x0D) : PcKey{};
    case '~': break;
    default:
      if (ss3 && count == 0) return Char(static_cast<uint8_t>(KeypadCharacter(std::string{Esc, 'O', final})));
      return {};
  }
  if (ss3 || count == 0) return {};
  switch (number) {
    case 1:
    case 7: return GreyKey(modifier, Home);
    case 2: return GreyKey(modifier, Insert);
    case 3: return GreyKey(modifier, Delete);
    case 4:
    case 8: return GreyKey(modifier, End);
    case 5: return GreyKey(modifier, PageUp);
    case 6: return GreyKey(modifier, PageDown);
    default: break;
  }
  // F1-F12 as ESC [ 11 ~ ... ESC [ 24 ~, skipping 16 and 22.
  constexpr int Numbers[12] = {11, 12, 13, 14, 15, 17, 18, 19, 20, 21, 23, 24};
  for (int n = 1; n <= 12; ++n)
    if (Numbers[n - 1] == number) return FunctionKey(modifier, n);
  return {};
}

void Add(PcKey key, KeyQueue& keys) {
  if (key.Extended)
    keys.PushExtended(key.Value);
  else if (key.Value != 0)
    keys.PushChar(key.Value);
}

constexpr char32_t NoCharacter = 0xFFFFFFFF;

// A character typed on its own.
void AddCharacter(char32_t ch, KeyQueue& keys) {
  if (ch == 0x7F)
    keys.PushChar(0x08);  // the Backspace key of most terminals
  else if (ch == 0)
    keys.PushExtended(0x03);  // Ctrl+@, as the PC keyboard gives it
  else if (ch < 0x20)
    keys.PushChar(static_cast<uint8_t>(ch));  // Ctrl+letter, Tab, Enter, Ctrl+H
  else if (int byte = code_page::ByteFor(ch); byte > 0)
    keys.PushChar(static_cast<uint8_t>(byte));
}

bool StringIntroducer(char c) { return c == ']' || c == 'P' || c == '_' || c == '^' || c == 'X'; }

// The key capabilities of one key each, in the order they are read.
constexpr struct {
  std::string_view Name;
  PcKey Key;
} Named[] = {
    {"kcuu1", {0x48, true}},
    {"kcud1", {0x50, true}},
    {"kcub1", {0x4B, true}},
    {"kcuf1", {0x4D, true}},
    {"khome", {0x47, true}},
    {"kend", {0x4F, true}},
    {"kpp", {0x49, true}},
    {"knp", {0x51, true}},
    {"kich1", {0x52, true}},
    {"kdch1", {0x53, true}},
    {"kbs", {0x08, false}},
    {"kent", {0x0D, false}},
    {"kcbt", {0x0F, true}},
    {"kind", {0x50, true}},
    {"kri", {0x48, true}},
    // The keypad's corners, and its centre (no key on the PC).
    {"ka1", {0x47, true}},
    {"ka3", {0x49, true}},
    {"kb2", {}},
    {"kc1", {0x4F, true}},
    {"kc3", {0x51, true}},
    // Find and Select, where the VT220's keypad has Home and End.
    {"kfnd", {0x47, true}},
    {"kslt", {0x4F, true}},
    // The keypad's edges between its corners.
    {"ka2", {0x48, true}},
    {"kb1", {0x4B, true}},
    {"kb3", {0x4D, true}},
    {"kc2", {0x50, true}},
};

// The keypad's operators and digits by their own names.
constexpr struct {
  std::string_view Name;
  char Character;
} KeypadNamed[] = {{"kpADD", '+'}, {"kpSUB", '-'}, {"kpMUL", '*'}, {"kpDIV", '/'},
                   {"kpDOT", '.'}, {"kpCMA", ','}, {"kpZRO", '0'}};

// The grey keys with a modifier: no digit is Shift, 3 Alt and 5 Ctrl (the sequences' modifier parameters).
constexpr struct {
  std::string_view Stem;
  Grey Key;
} Stems[] = {{"kUP", Up},      {"kDN", Down},      {"kLFT", Left},  {"kRIT", Right}, {"kHOM", Home}, {"kEND", End},
             {"kPRV", PageUp}, {"kNXT", PageDown}, {"kIC", Insert}, {"kDC", Delete}, {"kFND", Home}, {"kSLT", End}};

// Every key capability the front end reads, in the order it reads them: where a type gives one string two
// names, the first one's key holds.
const std::vector<std::pair<std::string, PcKey>>& KeyCapabilities() {
  static const std::vector<std::pair<std::string, PcKey>> table = [] {
    std::vector<std::pair<std::string, PcKey>> all;
    for (const auto& n : Named) all.emplace_back(n.Name, n.Key);
    // The function keys before the keypad's operators: where a type gives both one string (PF2-PF4 as
    // F2-F4 and / * -), the function key wins, as terminfo's own reading has it.
    for (int n = 1; n <= 12; ++n) all.emplace_back("kf" + std::to_string(n), FunctionKey(Plain, n));
    for (const auto& k : KeypadNamed) all.emplace_back(k.Name, Char(static_cast<uint8_t>(k.Character)));
    for (const auto& s : Stems)
      for (const auto& [digit, modifier] : {std::pair{"", Shift}, {"3", Alt}, {"5", Control}})
        all.emplace_back(std::string(s.Stem) + digit, GreyKey(modifier, s.Key));
    return all;
  }();
  return table;
}

}  // namespace

const std::vector<std::string>& KeyCapabilityNames() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> all;
    for (const auto& capability : KeyCapabilities()) all.push_back(capability.first);
    return all;
  }();
  return names;
}

bool KeyOfCapability(std::string_view name, PcKey& key) {
  for (const auto& [known, itsKey] : KeyCapabilities())
    if (known == name) {
      key = itsKey;
      return true;
    }
  return false;
}

KeyTable KeyTable::For(const std::vector<std::pair<std::string, std::string>>& capabilities) {
  KeyTable table;
  for (const auto& [name, value] : capabilities) {
    PcKey key;
    if (!KeyOfCapability(name, key)) continue;
    // terminfo keeps a NUL as 80h; PC consoles send their grey and function keys as NUL and the scan code.
    std::string sequence = value;
    std::replace(sequence.begin(), sequence.end(), '\x80', '\0');
    // The keypad's own strings type its characters, whatever else a type names them (a corner as ka1, a
    // function key as kf5): a field wants the digits. Only the names of its characters (kpADD ...) say better.
    if (char ch = KeypadCharacter(sequence); ch != 0 && !name.starts_with("kp")) key = Char(static_cast<uint8_t>(ch));
    table.Add(sequence, key);
  }
  return table;
}

void KeyTable::Add(std::string_view sequence, PcKey key) {
  if (sequence.empty()) return;
  auto at =
      std::lower_bound(sorted_.begin(), sorted_.end(), sequence, [](const auto& e, std::string_view s) { return e.first < s; });
  if (at != sorted_.end() && at->first == sequence) return;
  sorted_.insert(at, {std::string(sequence), key});
  starts_[static_cast<unsigned char>(sequence[0])] = true;
}

KeyTable::Match KeyTable::Find(std::string_view bytes, PcKey& key, std::size_t& length) const {
  if (bytes.empty() || !MayStart(static_cast<unsigned char>(bytes[0]))) return Match::None;
  // The strings that begin with the first n bytes, narrowed byte by byte: sorted, the one that ends there leads.
  auto low = sorted_.begin(), high = sorted_.end();
  for (std::size_t n = 0; n < bytes.size(); ++n) {
    auto byteAt = [n](const auto& e) { return static_cast<unsigned char>(e.first[n]); };
    auto c = static_cast<unsigned char>(bytes[n]);
    low = std::partition_point(low, high, [&](const auto& e) { return byteAt(e) < c; });
    high = std::partition_point(low, high, [&](const auto& e) { return byteAt(e) == c; });
    if (low == high) return Match::None;
    if (low->first.size() == n + 1) {
      key = low->second;
      length = n + 1;
      return Match::Whole;
    }
  }
  return Match::Partial;
}

KeyDecoder::KeyDecoder(KeyTable keys) : keys_(std::move(keys)) {}

KeyDecoder::KeyDecoder(KeyTable keys, const std::array<char32_t, 256>& singleByteCharacters)
    : keys_(std::move(keys)), utf8_(false), singleByte_(singleByteCharacters) {}

void KeyDecoder::Feed(std::string_view bytes, KeyQueue& keys) {
  if (held_.empty()) {
    Run(bytes, false, keys);
    return;
  }
  std::string all = std::move(held_);
  held_.clear();
  all += bytes;
  Run(all, false, keys);
}

int KeyDecoder::Wait(int escapeDelay) const {
  if (swallowing_ != Swallowing::Nothing || pasting_) return std::max(escapeDelay, ReplyWait);
  if (held_.empty()) return -1;
  // Esc and a sequence's introducer can only be Alt+[ or Alt+O otherwise, which nothing here takes: the rest
  // of a key split across reads is waited for long. A lone Esc is waited for only the escape delay.
  if (held_.size() > 1 && held_[0] == Esc && (held_[1] == '[' || held_[1] == 'O')) return std::max(escapeDelay, ReplyWait);
  return escapeDelay;
}

void KeyDecoder::TimeOut(KeyQueue& keys) {
  swallowing_ = Swallowing::Nothing;
  pasting_ = false;
  std::string held = std::move(held_);
  held_.clear();
  Run(held, true, keys);
}

// Every byte read, in order; what may still become more is held. Last: no more is coming for what is held.
void KeyDecoder::Run(std::string_view bytes, bool last, KeyQueue& keys) {
  std::size_t at = 0;
  while (at < bytes.size()) {
    bool swallowing = swallowing_ != Swallowing::Nothing;
    std::size_t taken = swallowing ? Swallow(bytes.substr(at))
                        : pasting_ ? Paste(bytes.substr(at), last, keys)
                                   : Step(bytes.substr(at), last, keys);
    // A reply or string broken off by the very byte it was handed has taken nothing: that byte is read anew.
    if (taken == 0 && swallowing && swallowing_ == Swallowing::Nothing) continue;
    if (taken == 0) {
      held_.assign(bytes.substr(at));
      return;
    }
    at += taken;
  }
}

// One key's worth from the front of rest: the bytes it took, 0 when it needs more than rest holds.
std::size_t KeyDecoder::Step(std::string_view rest, bool last, KeyQueue& keys) {
  if (keys_.MayStart(static_cast<unsigned char>(rest[0]))) {
    PcKey key;
    std::size_t length = 0;
    switch (keys_.Find(rest, key, length)) {
      case KeyTable::Match::Whole: Add(key, keys); return length;
      case KeyTable::Match::Partial:
        if (!last) return 0;
        break;  // cut short: read by the grammar
      case KeyTable::Match::None: break;
    }
    // On a PC console's type (its key strings begin with NUL) a key it does not name comes as the BIOS gives
    // it too: NUL and the scan code (Shift+F1 is NUL T).
    if (rest[0] == '\0' && rest.size() > 1 && rest[1] != '\0') {
      keys.PushExtended(static_cast<uint8_t>(rest[1]));
      return 2;
    }
  }
  return rest[0] == Esc ? Escape(rest, last, keys) : Character(rest, last, keys);
}

std::size_t KeyDecoder::Escape(std::string_view rest, bool last, KeyQueue& keys) {
  if (rest.size() == 1) {
    if (!last) return 0;
    keys.PushChar(0x1B);
    return 1;
  }
  char c = rest[1];
  // ESC alone before a character that is no part of a sequence: Alt and the key, or Esc and then the character.
  auto altOrEscape = [&]() -> std::size_t {
    if (uint8_t scan = AltScanCode(static_cast<unsigned char>(c))) {
      keys.PushExtended(scan);
      return 2;
    }
    keys.PushChar(0x1B);
    return 1;
  };
  if (c == '[' && rest.size() > 2 && rest[2] >= '<' && rest[2] <= '?') {
    swallowing_ = Swallowing::Sequence;
    swallowed_ = 0;
    reply_.clear();
    return 2;
  }
  if (c == '[' || c == 'O') {
    std::size_t i = 2;
    while (i < rest.size() && rest[i] >= 0x20 && rest[i] <= 0x3F && i - 2 < KeyParameterLimit) ++i;
    if (i - 2 == KeyParameterLimit) {
      // Longer than any key: the rest is swallowed as a reply's would be, never held and copied read after read.
      swallowing_ = Swallowing::Sequence;
      swallowed_ = KeyParameterLimit;
      reply_.clear();
      return i;
    }
    if (i == rest.size() && !last) return 0;
    // ESC O (or ESC [) with nothing of a sequence after it is Alt+O (Esc and '['); a sequence cut short or
    // broken off is dropped, and the byte that broke it read anew.
    if (i == rest.size() || rest[i] < 0x40 || rest[i] > 0x7E) return i == 2 ? altOrEscape() : i;
    if (c == '[' && rest.substr(2, i - 2) == "200" && rest[i] == '~') {
      pasting_ = true;
      pasted_ = 0;
      return i + 1;
    }
    Add(FromSequence(c, rest.substr(2, i - 2), rest[i]), keys);
    return i + 1;
  }
  if (StringIntroducer(c)) {
    if (rest.size() == 2 && !last) return 0;
    if (rest.size() == 2 || rest[2] == Esc) return altOrEscape();  // ESC P alone is Alt+P
    swallowing_ = Swallowing::String;
    swallowed_ = 0;
    return 2;
  }
  return altOrEscape();
}

// A character from the front of rest, as the bytes it took (0 when it needs more than rest holds); ch is
// NoCharacter for a malformed or cut-short one, which is dropped.
std::size_t KeyDecoder::Decode(std::string_view rest, bool last, char32_t& ch) const {
  ch = NoCharacter;
  auto lead = static_cast<unsigned char>(rest[0]);
  if (!utf8_ || lead < 0x80) {
    ch = utf8_ ? lead : singleByte_[lead];
    return 1;
  }
  utf8::Decoded decoded = utf8::DecodeFirst(rest);
  if (decoded.Result == utf8::Decoded::Kind::CutShort) return last ? decoded.Length : 0;
  if (decoded.Result == utf8::Decoded::Kind::Character) ch = decoded.Character;
  return decoded.Length;
}

std::size_t KeyDecoder::Character(std::string_view rest, bool last, KeyQueue& keys) {
  char32_t ch;
  std::size_t taken = Decode(rest, last, ch);
  if (taken > 0 && ch != NoCharacter) AddCharacter(ch, keys);
  return taken;
}

// Pasted bytes up to the paste's end: text alone is queued, as pasted characters, up to the limit; a line
// break, a tab, an Esc or any other control types nothing, so a paste never ends or cancels a field.
std::size_t KeyDecoder::Paste(std::string_view rest, bool last, KeyQueue& keys) {
  constexpr std::string_view End = "\033[201~";
  if (rest[0] == Esc) {
    if (rest.starts_with(End)) {
      pasting_ = false;
      return End.size();
    }
    if (!last && rest.size() < End.size() && End.starts_with(rest)) return 0;  // perhaps the end, split across reads
    return 1;
  }
  char32_t ch;
  std::size_t taken = Decode(rest, last, ch);
  if (taken == 0 || ch == NoCharacter || ch < 0x20 || ch == 0x7F || pasted_ >= PasteLimit) return taken;
  if (int byte = code_page::ByteFor(ch); byte > 0) {
    keys.PushPasted(static_cast<uint8_t>(byte));
    ++pasted_;
  }
  return taken;
}

// Bytes of a reply or string being swallowed, up to its end; 0 when an ESC that may end a string is the
// last byte. Past its limit what follows counts as input again.
std::size_t KeyDecoder::Swallow(std::string_view rest) {
  for (std::size_t i = 0; i < rest.size(); ++i) {
    char c = rest[i];
    if (swallowing_ == Swallowing::Sequence) {
      if (c >= 0x20 && c <= 0x3F && ++swallowed_ <= SequenceLimit) {
        if (reply_.size() < 16) reply_ += c;
        continue;
      }
      // The answer to the DECRQM question about mode 2026, ESC [ ? 2026 ; Ps $ y: Ps 1 set, 2 reset and
      // 3 permanently set mean the terminal knows the mode; 0 (unknown) and 4 (permanently reset) do not.
      if (c == 'y' && (reply_ == "?2026;1$" || reply_ == "?2026;2$" || reply_ == "?2026;3$")) syncReported_ = true;
      // A final byte, BEL or ST ends the reply; anything else breaks it off and is read anew.
      if (c == Esc && i + 1 == rest.size()) return i;
      swallowing_ = Swallowing::Nothing;
      if (c == Esc) return rest[i + 1] == '\\' ? i + 2 : i;
      return (c >= 0x40 && c <= 0x7E) || c == Bel ? i + 1 : i;
    }
    if (c == Esc) {
      if (i + 1 == rest.size()) return i;
      swallowing_ = Swallowing::Nothing;
      return rest[i + 1] == '\\' ? i + 2 : i;  // ESC \ ends it; any other ESC sequence is read on its own
    }
    if (c == Bel || ++swallowed_ > StringLimit) {
      swallowing_ = Swallowing::Nothing;
      return i + 1;
    }
  }
  return rest.size();
}
