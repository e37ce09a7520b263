// Terminal input bytes to the decoder's events: which key strings a terminal type's description gives and
// which of ours join them, how reads that end inside a key string wait, and UTF-8 across reads.
#include "host/key_strings.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "host/key_decoder.h"

namespace {

using namespace key_code;

// A description after the common terminal emulators', with the clashes real ones have.
const std::vector<KeyCapability> Emulator = {
    {"kcuu1", "\033OA"},  {"kcud1", "\033OB"},     {"kcuf1", "\033OC"},       {"kcub1", "\033OD"},
    {"khome", "\033OH"},  {"kend", "\033OF"},      {"kbs", "\x7f"},           {"kent", "\033OM"},
    {"kf1", "\033OP"},    {"kf5", "\033[15~"},     {"kf13", "\033[1;2P"},     {"kdch1", "\033[3~"},
    {"kb2", "\033OE"},    {"kbeg", "\033OE"},      {"kri", "\033[1;2A"},      {"kmous", "\033[<"},
    {"kc1", "\033Oq"},    {"kf63", "\033[1;4R"},   {"kDC", "\033[3;2~"},
    {"kUP", "\033[1;2A", true},  // the same string as kri: terminfo's own key wins
    {"kLFT5", "\033[1;5D", true},
    {"kUP6", "\033[1;6A", true},  // Ctrl+Shift+Up, which the PC lacks: read whole, as no key
    {"kpADD", "\033Ok", true},
    {"kpDOT", "\033O", true},  // begins other keys' strings: left out
    {"kx", "", true},
};

struct FindCase {
  const char* Bytes;
  KeyStrings::Match Expected;
  int Code = 0;
  std::size_t Length = 0;
};

TEST(KeyStrings, TakesTheTerminalTypesKeysThenOursWhereTheyClashWithNone) {
  using enum KeyStrings::Match;
  KeyStrings keys = KeyStrings::For(Emulator);
  const FindCase cases[] = {
      {"\033OA", Whole, Up, 3},
      {"\033OAx", Whole, Up, 3},
      {"\x7f", Whole, Backspace, 1},
      {"\033OM", Whole, Enter, 3},              // terminfo's kent, not our keypad Enter
      {"\033OH", Whole, Home, 3},               // terminfo's khome, not our Home
      {"\033[1;2P", Whole, F(13), 6},           // terminfo's kf13, not our Shift+F1
      {"\033[1;4R", Whole, F(63), 6},
      {"\033[3;2~", Whole, ShiftDelete, 6},
      {"\033[1;2A", Whole, ScrollBackward, 6},  // kri before kUP
      {"\033[1;5D", Whole, Moving(Control, MoveLeft), 6},
      {"\033[1;6A", Whole, 0, 6},
      {"\033Ok", Whole, Keypad('+'), 3},
      {"\033OE", Whole, 0, 3},  // the keypad's centre, no key
      {"\033Oq", Whole, KeypadLowerLeft, 3},
      // Ours, which the description lacks.
      {"\033[H", Whole, DefinedHome, 3},
      {"\033[1~", Whole, DefinedHome, 4},
      {"\033[8~", Whole, DefinedEnd, 4},
      {"\033[1;5P", Whole, Function(Control, 1), 6},
      {"\033[24;3~", Whole, Function(Alt, 12), 7},
      {"\033[11~", Whole, Function(Plain, 1), 5},
      {"\033[15~", Whole, F(5), 5},
      // Beginnings, and what no key string begins with.
      {"\033", Partial},
      {"\033O", Partial},
      {"\033[1;", Partial},
      {"\033[24", Partial},
      {"\033[<0;1;1M", None},
      {"\033[1;5C", None},
      {"\033x", None},
      {"x", None},
      {"", None},
  };
  for (const FindCase& c : cases) {
    SCOPED_TRACE(testing::PrintToString(std::string(c.Bytes)));
    int code = -1;
    std::size_t length = 0;
    EXPECT_EQ(keys.Find(c.Bytes, code, length), c.Expected);
    if (c.Expected == Whole) {
      EXPECT_EQ(code, c.Code);
      EXPECT_EQ(length, c.Length);
    }
  }
}

TEST(KeyStrings, ALaterStringOfTerminfosOwnTakesTheSameStringsCodeAndTheShortestMatchWins) {
  KeyStrings keys;
  keys.Add("\033[A", Up);
  keys.Add("\033[A", Down);
  keys.Add("\033[1", Home);
  keys.Add("\033[1~", End);
  int code = 0;
  std::size_t length = 0;
  EXPECT_EQ(keys.Find("\033[A", code, length), KeyStrings::Match::Whole);
  EXPECT_EQ(code, Down);
  EXPECT_EQ(keys.Find("\033[1~", code, length), KeyStrings::Match::Whole);
  EXPECT_EQ(code, Home);
  EXPECT_EQ(length, 3u);
  EXPECT_TRUE(keys.Overlaps("\033["));
  EXPECT_TRUE(keys.Overlaps("\033[A5"));
  EXPECT_FALSE(keys.Overlaps("\033[B"));
  EXPECT_FALSE(keys.Overlaps(""));
}

// Input in reads; "|" between reads, "~" where the escape delay passes with nothing more.
struct InputCase {
  const char* Name;
  std::vector<std::string> Reads;
  std::vector<InputEvent> Expected;
};

InputEvent Ch(char32_t c) { return {InputEvent::Character, static_cast<int>(c)}; }
InputEvent Key(int code) { return {InputEvent::Code, code}; }

std::string Show(const std::vector<InputEvent>& events) {
  std::string text;
  char buffer[24];
  for (const InputEvent& e : events) {
    std::snprintf(buffer, sizeof buffer, e.What == InputEvent::Code ? " key %o" : " U+%04X", e.Value);
    text += buffer;
  }
  return text;
}

constexpr const char* Delay = "~";

std::vector<InputEvent> Events(KeyInput& input, const std::vector<std::string>& reads) {
  std::vector<InputEvent> events;
  for (const std::string& read : reads) {
    if (read == Delay) {
      EXPECT_TRUE(input.Waiting()) << "a delay with nothing held is never waited";
      input.GiveUp(events);
    } else {
      input.Feed(read, events);
    }
  }
  return events;
}

KeyStrings TestKeys() {
  std::vector<KeyCapability> capabilities = Emulator;
  capabilities.push_back({"kcbt", "\x9bZ"});  // an 8-bit CSI, whose byte a UTF-8 character may hold
  return KeyStrings::For(capabilities);
}

TEST(KeyInput, GivesKeyStringsAsCodesAndTheRestAsCharacters) {
  const InputCase cases[] = {
      {"text", {"ab 1"}, {Ch('a'), Ch('b'), Ch(' '), Ch('1')}},
      {"a key among text", {"a\033OAb"}, {Ch('a'), Key(Up), Ch('b')}},
      {"keys back to back", {"\033OB\033OB\x7f"}, {Key(Down), Key(Down), Key(Backspace)}},
      {"a key string split across reads", {"\033", "O", "A"}, {Key(Up)}},
      {"a key string split with text after", {"\033[1;", "5Px"}, {Key(Function(Control, 1)), Ch('x')}},
      {"Esc alone once the delay passes", {"\033", Delay}, {Ch(0x1B)}},
      {"Esc and a letter in one read: Alt", {"\033x"}, {Ch(0x1B), Ch('x')}},
      {"Esc and a letter after the delay", {"\033", Delay, "x"}, {Ch(0x1B), Ch('x')}},
      {"Esc Esc", {"\033\033", Delay}, {Ch(0x1B), Ch(0x1B)}},
      {"Esc before a key", {"\033\033OA"}, {Ch(0x1B), Key(Up)}},
      // What no key string names reaches the decoder byte by byte, for its own parsing.
      {"a sequence terminfo does not name", {"\033[1;5C"}, {Ch(0x1B), Ch('['), Ch('1'), Ch(';'), Ch('5'), Ch('C')}},
      {"a key string's beginning cut short by the delay", {"\033[1;", Delay}, {Ch(0x1B), Ch('['), Ch('1'), Ch(';')}},
      {"the bytes after a cut-short beginning are read again",
       {"\033\033O", Delay},
       {Ch(0x1B), Ch(0x1B), Ch('O')}},
      {"a key string's beginning then text", {"\033O", "x"}, {Ch(0x1B), Ch('O'), Ch('x')}},
      {"a mouse report is no key string", {"\033[<0;1;1M"}, {Ch(0x1B), Ch('['), Ch('<'), Ch('0'), Ch(';'), Ch('1'), Ch(';'), Ch('1'), Ch('M')}},
      // UTF-8.
      {"two- three- and four-byte characters", {"\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80"}, {Ch(U'é'), Ch(U'€'), Ch(0x1F600)}},
      {"a character split across reads", {"\xf0\x9f", "\x98", "\x80" "a"}, {Ch(0x1F600), Ch('a')}},
      {"a character ending in the byte of an 8-bit key string", {"\xc3\x9bZ", "\x9bZ"}, {Ch(U'Û'), Ch('Z'), Key(BackTab)}},
      {"a stray continuation byte is dropped", {"\xa9x"}, {Ch('x')}},
      {"a character cut short by text", {"\xc3x\xe2\x82y"}, {Ch('x'), Ch('y')}},
      {"a character cut short by a key string", {"\xc3\033OA"}, {Key(Up)}},
      {"overlong forms and surrogates are dropped", {"\xc0\xaf\xe0\x80\xaf\xed\xa0\x80\xf4\x90\x80\x80z"}, {Ch('z')}},
  };
  for (const InputCase& c : cases) {
    SCOPED_TRACE(c.Name);
    KeyInput input(TestKeys());
    std::vector<InputEvent> events = Events(input, c.Reads);
    EXPECT_EQ(Show(events), Show(c.Expected));
    EXPECT_FALSE(input.Waiting());
  }
}

TEST(KeyInput, WaitsOnlyWhileWhatWasReadLastBeginsAKeyString) {
  KeyInput input(TestKeys());
  std::vector<InputEvent> events;
  const struct {
    const char* Read;
    bool Waiting;
  } steps[] = {{"x", false}, {"\033", true}, {"[", true}, {"1", true}, {";5", true}, {"P", false},
               {"\033[<", false}, {"\xc3", false}, {"\033", true}, {"x", false}};
  for (auto step : steps) {
    SCOPED_TRACE(testing::PrintToString(std::string(step.Read)));
    input.Feed(step.Read, events);
    EXPECT_EQ(input.Waiting(), step.Waiting);
  }
}

TEST(KeyInput, OutsideUtf8EachByteIsTheCharacterTheLocaleGives) {
  std::array<char32_t, 256> latin1{};
  for (int b = 0; b < 256; ++b) latin1[b] = static_cast<char32_t>(b);
  latin1[0xA4] = U'€';  // as in ISO 8859-15
  KeyInput input(TestKeys(), latin1);
  std::vector<InputEvent> events = Events(input, {"\xc3\xa9\xa4", "\033OA"});
  EXPECT_EQ(Show(events), Show({Ch(0xC3), Ch(0xA9), Ch(U'€'), Key(Up)}));
}

// The keys at the end of the chain: where terminfo names a sequence and where it leaves it to the decoder's
// own parsing, the PC gets the same keystroke.
TEST(KeyInput, NamedAndUnnamedSequencesGiveTheSameKeys) {
  std::vector<KeyCapability> bare = {{"kcuu1", "\033OA"}};
  const struct {
    const char* Bytes;
    PcKey Expected;
  } cases[] = {
      {"\033[1;5D", {0x73, true}},  // Ctrl+Left, named kLFT5 in one, not in the other
      {"\033[1;2A", {0x48, true}},  // Shift+Up, named kri in one
      {"\033Ok", {'+', false}},     // keypad +, named kpADD in one
      {"\033OM", {0x0D, false}},    // keypad Enter, kent in one, ours in the other
      {"\033OH", {0x47, true}},     // Home, khome in one, ours in the other
      {"\033[1;3S", {0x6B, true}},  // Alt+F4, ours in both
      {"\033[18;3~", {0x6E, true}}, // Alt+F7, ours in both
  };
  for (const auto& keys : {KeyStrings::For(Emulator), KeyStrings::For(bare)}) {
    for (auto c : cases) {
      SCOPED_TRACE(testing::PrintToString(std::string(c.Bytes)) + " among " + std::to_string(keys.Size()) + " key strings");
      KeyInput input(keys);
      KeyDecoder decoder;
      std::vector<InputEvent> events;
      input.Feed(c.Bytes, events);
      std::vector<PcKey> out;
      auto take = [&](const PcKeys& typed) { out.insert(out.end(), typed.Keys.begin(), typed.Keys.begin() + typed.Count); };
      for (const InputEvent& e : events)
        take(e.What == InputEvent::Code ? decoder.Code(e.Value) : decoder.Character(static_cast<char32_t>(e.Value)));
      take(decoder.NoMoreInput());
      ASSERT_EQ(out.size(), 1u);
      EXPECT_EQ(out[0], c.Expected);
    }
  }
}

}  // namespace
