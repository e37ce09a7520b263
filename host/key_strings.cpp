// Key strings matched in terminal input, and the bytes between them decoded as characters.
#include "host/key_strings.h"

#include <algorithm>

#include "host/key_decoder.h"

namespace {

using namespace key_code;

// terminfo's own key capabilities the decoder knows, by their curses codes; its other keys read as 0.
int StandardCode(std::string_view name) {
  constexpr struct {
    std::string_view Name;
    int Code;
  } Codes[] = {{"kcud1", Down},           {"kcuu1", Up},          {"kcub1", Left},         {"kcuf1", Right},
               {"khome", Home},           {"kbs", Backspace},     {"kdch1", Delete},       {"kich1", Insert},
               {"kind", ScrollForward},   {"kri", ScrollBackward}, {"knp", NextPage},      {"kpp", PreviousPage},
               {"kent", Enter},           {"ka1", KeypadUpperLeft}, {"ka3", KeypadUpperRight}, {"kc1", KeypadLowerLeft},
               {"kc3", KeypadLowerRight}, {"kcbt", BackTab},      {"kend", End},           {"kfnd", Find},
               {"kslt", Select},          {"kDC", ShiftDelete},   {"kEND", ShiftEnd},      {"kHOM", ShiftHome},
               {"kIC", ShiftInsert},      {"kLFT", ShiftLeft},    {"kNXT", ShiftNext},     {"kPRV", ShiftPrevious},
               {"kRIT", ShiftRight}};
  // kf0 to kf63
  if (name.size() >= 3 && name.size() <= 4 && name.starts_with("kf")) {
    int n = 0;
    for (char c : name.substr(2)) {
      if (c < '0' || c > '9') return 0;
      n = n * 10 + (c - '0');
    }
    return n <= 63 && (name.size() == 3 || name[2] != '0') ? F(n) : 0;
  }
  for (auto c : Codes)
    if (c.Name == name) return c.Code;
  return 0;
}

// Home, End, keypad Enter and F1-F12 plain and with Shift, Ctrl or Alt, as the common terminal types send
// them: some arrive this way on terminal types whose terminfo does not name them.
std::vector<std::pair<std::string, int>> CommonKeys() {
  std::vector<std::pair<std::string, int>> keys;
  for (const char* s : {"\033[H", "\033[1~", "\033[7~", "\033OH"}) keys.emplace_back(s, DefinedHome);
  for (const char* s : {"\033[F", "\033[4~", "\033[8~", "\033OF"}) keys.emplace_back(s, DefinedEnd);
  keys.emplace_back("\033OM", DefinedKeypadEnter);
  constexpr struct {
    Modifier Which;
    char Parameter;  // the modifier parameter: 2 Shift, 5 Ctrl, 3 Alt
  } Modifiers[] = {{Modifier::Shift, '2'}, {Modifier::Control, '5'}, {Modifier::Alt, '3'}};
  constexpr const char* FifthToTwelfth[] = {"15", "17", "18", "19", "20", "21", "23", "24"};
  for (int n = 1; n <= 12; ++n) {
    if (n <= 4) {
      char final = static_cast<char>('P' + n - 1);
      keys.emplace_back(std::string("\033O") + final, Function(Modifier::Plain, n));
      keys.emplace_back(std::string("\033[1") + static_cast<char>('0' + n) + "~", Function(Modifier::Plain, n));
      for (auto m : Modifiers) keys.emplace_back(std::string("\033[1;") + m.Parameter + final, Function(m.Which, n));
    } else {
      std::string number = FifthToTwelfth[n - 5];
      keys.emplace_back("\033[" + number + "~", Function(Modifier::Plain, n));
      for (auto m : Modifiers) keys.emplace_back("\033[" + number + ";" + m.Parameter + "~", Function(m.Which, n));
    }
  }
  return keys;
}

// Key capabilities are named with a k; the mouse's is a report's beginning, not a key.
bool IsKey(const KeyCapability& c) { return c.Name.starts_with('k') && c.Name != "kmous" && !c.Value.empty(); }

}  // namespace

KeyStrings KeyStrings::For(const std::vector<KeyCapability>& capabilities) {
  KeyStrings keys;
  keys.sorted_.reserve(capabilities.size() + 64);
  keys.text_.reserve(capabilities.size() * 8 + 400);
  for (const KeyCapability& c : capabilities)
    if (!c.Extended && IsKey(c)) keys.Add(c.Value, StandardCode(c.Name));
  for (const KeyCapability& c : capabilities)
    if (c.Extended && IsKey(c) && !keys.Overlaps(c.Value)) keys.Add(c.Value, ForTerminfoName(c.Name));
  for (const auto& [sequence, code] : CommonKeys())
    if (!keys.Overlaps(sequence)) keys.Add(sequence, code);
  return keys;
}

std::vector<KeyStrings::Entry>::const_iterator KeyStrings::LowerBound(std::vector<Entry>::const_iterator from,
                                                                     std::string_view s) const {
  // Byte by byte: the strings are a few bytes long, shorter than a call to compare them costs.
  auto less = [this](const Entry& e, std::string_view v) {
    const char* p = text_.data() + e.Offset;
    std::size_t n = std::min<std::size_t>(e.Length, v.size());
    for (std::size_t i = 0; i < n; ++i)
      if (p[i] != v[i]) return static_cast<unsigned char>(p[i]) < static_cast<unsigned char>(v[i]);
    return e.Length < v.size();
  };
  return std::lower_bound(from, sorted_.cend(), s, less);
}

void KeyStrings::Add(std::string_view sequence, int code) {
  if (sequence.empty()) return;
  auto at = LowerBound(sorted_.cbegin(), sequence);
  if (at != sorted_.cend() && Text(*at) == sequence) {
    sorted_[static_cast<std::size_t>(at - sorted_.cbegin())].Code = code;
    return;
  }
  Entry entry{static_cast<uint32_t>(text_.size()), static_cast<uint32_t>(sequence.size()), code};
  text_ += sequence;
  sorted_.insert(at, entry);
  starts_[static_cast<unsigned char>(sequence[0])] = true;
}

bool KeyStrings::Overlaps(std::string_view sequence) const {
  int code = 0;
  std::size_t length = 0;
  return !sequence.empty() && Find(sequence, code, length) != Match::None;
}

KeyStrings::Match KeyStrings::Find(std::string_view bytes, int& code, std::size_t& length) const {
  if (bytes.empty() || !MayStart(static_cast<unsigned char>(bytes[0]))) return Match::None;
  // The strings that begin with the first n bytes, all longer than n: in order of their byte n, then of the
  // rest, so the next range lies within this one, led by the string that ends there if there is one.
  auto low = sorted_.cbegin(), high = sorted_.cend();
  for (std::size_t n = 0; n < bytes.size(); ++n) {
    auto byteAt = [this, n](const Entry& e) { return static_cast<unsigned char>(text_[e.Offset + n]); };
    auto c = static_cast<unsigned char>(bytes[n]);
    low = std::partition_point(low, high, [&](const Entry& e) { return byteAt(e) < c; });
    high = std::partition_point(low, high, [&](const Entry& e) { return byteAt(e) == c; });
    if (low == high) return Match::None;
    if (low->Length == n + 1) {
      code = low->Code;
      length = n + 1;
      return Match::Whole;
    }
  }
  return Match::Partial;
}

KeyInput::KeyInput(KeyStrings keys) : keys_(std::move(keys)) {}

KeyInput::KeyInput(KeyStrings keys, const std::array<char32_t, 256>& singleByteCharacters)
    : keys_(std::move(keys)), utf8_(false), singleByte_(singleByteCharacters) {}

void KeyInput::Feed(std::string_view bytes, std::vector<InputEvent>& out) {
  if (held_.empty()) {
    Scan(bytes, out);
    return;
  }
  std::string all = std::move(held_);
  held_.clear();
  all += bytes;
  Scan(all, out);
}

void KeyInput::GiveUp(std::vector<InputEvent>& out) {
  if (held_.empty()) return;
  std::string held = std::move(held_);
  held_.clear();
  Byte(static_cast<unsigned char>(held[0]), out);
  Scan(std::string_view(held).substr(1), out);
}

void KeyInput::Scan(std::string_view bytes, std::vector<InputEvent>& out) {
  std::size_t i = 0;
  while (i < bytes.size()) {
    auto byte = static_cast<unsigned char>(bytes[i]);
    // A UTF-8 character's continuation bytes may look like a key's beginning: they stay its own.
    bool continuing = due_ > 0 && byte >= 0x80 && byte < 0xC0;
    if (!continuing && keys_.MayStart(byte)) {
      int code = 0;
      std::size_t length = 0;
      switch (keys_.Find(bytes.substr(i), code, length)) {
        case KeyStrings::Match::Whole:
          due_ = 0;  // a character cut short by the key is dropped
          out.push_back({InputEvent::Code, code});
          i += length;
          continue;
        case KeyStrings::Match::Partial: held_.assign(bytes.substr(i)); return;
        case KeyStrings::Match::None: break;
      }
    }
    Byte(byte, out);
    ++i;
  }
}

// A character cut short or malformed is dropped; the byte that broke it off counts on its own.
void KeyInput::Byte(unsigned char byte, std::vector<InputEvent>& out) {
  if (!utf8_) {
    out.push_back({InputEvent::Character, static_cast<int>(singleByte_[byte])});
    return;
  }
  if (byte >= 0x80 && byte < 0xC0) {
    if (due_ == 0) return;
    partial_ = partial_ << 6 | (byte & 0x3F);
    if (--due_ == 0 && partial_ >= lowest_ && partial_ <= 0x10FFFF && (partial_ < 0xD800 || partial_ > 0xDFFF))
      out.push_back({InputEvent::Character, static_cast<int>(partial_)});
    return;
  }
  due_ = 0;
  if (byte < 0x80) {
    out.push_back({InputEvent::Character, byte});
  } else if (byte >= 0xC2 && byte <= 0xDF) {
    partial_ = byte & 0x1F;
    due_ = 1;
    lowest_ = 0x80;
  } else if (byte >= 0xE0 && byte <= 0xEF) {
    partial_ = byte & 0x0F;
    due_ = 2;
    lowest_ = 0x800;
  } else if (byte >= 0xF0 && byte <= 0xF4) {
    partial_ = byte & 0x07;
    due_ = 3;
    lowest_ = 0x10000;
  }
}
