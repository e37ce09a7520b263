// The key decoder: what curses reads, in, and PC keystrokes out. One row per case;
// each row is a run of input events fed to a fresh decoder.
#include "host/key_decoder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

struct Event {
  enum Kind { Char, Code, Nothing } What;
  int Value = 0;
};

Event Ch(char32_t c) { return {Event::Char, static_cast<int>(c)}; }
Event Code(int code) { return {Event::Code, code}; }
const Event Nothing{Event::Nothing};

PcKey Byte(uint8_t b) { return {b, false}; }
PcKey Scan(uint8_t s) { return {s, true}; }

struct Case {
  const char* Name;
  std::vector<Event> Input;
  std::vector<PcKey> Expected;
};

std::vector<PcKey> Decode(const std::vector<Event>& input) {
  KeyDecoder decoder;
  std::vector<PcKey> keys;
  for (const Event& e : input) {
    PcKeys out = e.What == Event::Char   ? decoder.Character(static_cast<char32_t>(e.Value))
                 : e.What == Event::Code ? decoder.Code(e.Value)
                                         : decoder.NoMoreInput();
    keys.insert(keys.end(), out.Keys.begin(), out.Keys.begin() + out.Count);
  }
  return keys;
}

std::string Show(const std::vector<PcKey>& keys) {
  std::string text;
  char buffer[16];
  for (const PcKey& k : keys) {
    std::snprintf(buffer, sizeof buffer, k.Extended ? " 0:%02Xh" : " %02Xh", k.Value);
    text += buffer;
  }
  return text;
}

using namespace key_code;

const Case Cases[] = {
    {"printable ASCII", {Ch('a'), Ch('Z'), Ch(' '), Ch('~')}, {Byte('a'), Byte('Z'), Byte(' '), Byte('~')}},
    {"Unicode typed as code page 437",
     {Ch(U'é'), Ch(U'£'), Ch(U'ß'), Ch(U'½'), Ch(0xA0)},
     {Byte(0x82), Byte(0x9C), Byte(0xE1), Byte(0xAB), Byte(0xFF)}},
    {"character outside the code page dropped", {Ch(U'€'), Ch(U'漢'), Ch('x')}, {Byte('x')}},
    {"Enter as CR and as KEY_ENTER", {Ch(0x0D), Code(Enter), Code(DefinedKeypadEnter)}, {Byte(0x0D), Byte(0x0D), Byte(0x0D)}},
    {"Backspace in its three forms and Ctrl+H", {Ch(0x7F), Code(Backspace), Ch(0x08)}, {Byte(0x08), Byte(0x08), Byte(0x08)}},
    {"Tab and Shift+Tab", {Ch(0x09), Code(BackTab)}, {Byte(0x09), Scan(0x0F)}},
    {"Ctrl+letters", {Ch(0x01), Ch(0x11), Ch(0x1A)}, {Byte(0x01), Byte(0x11), Byte(0x1A)}},
    {"Ctrl+@", {Ch(0)}, {Scan(0x03)}},
    {"arrows", {Code(Up), Code(Down), Code(Left), Code(Right)}, {Scan(0x48), Scan(0x50), Scan(0x4B), Scan(0x4D)}},
    {"Home in every form",
     {Code(Home), Code(Find), Code(KeypadUpperLeft), Code(DefinedHome)},
     {Scan(0x47), Scan(0x47), Scan(0x47), Scan(0x47)}},
    {"End in every form",
     {Code(End), Code(Select), Code(KeypadLowerLeft), Code(DefinedEnd)},
     {Scan(0x4F), Scan(0x4F), Scan(0x4F), Scan(0x4F)}},
    {"page keys",
     {Code(PreviousPage), Code(NextPage), Code(KeypadUpperRight), Code(KeypadLowerRight)},
     {Scan(0x49), Scan(0x51), Scan(0x49), Scan(0x51)}},
    {"Insert and Delete", {Code(Insert), Code(Delete)}, {Scan(0x52), Scan(0x53)}},
    {"F1, F10, F11, F12", {Code(F(1)), Code(F(10)), Code(F(11)), Code(F(12))}, {Scan(0x3B), Scan(0x44), Scan(0x85), Scan(0x86)}},
    {"Shift+F1-F10 numbered F13-F22", {Code(F(13)), Code(F(22))}, {Scan(0x54), Scan(0x5D)}},
    {"Shift+F11/F12 numbered F23/F24", {Code(F(23)), Code(F(24))}, {Scan(0x87), Scan(0x88)}},
    {"Ctrl+F1-F10 numbered F25-F34", {Code(F(25)), Code(F(34))}, {Scan(0x5E), Scan(0x67)}},
    {"Ctrl+Shift+F keys have no PC key", {Code(F(37)), Code(F(48))}, {}},
    {"Alt+F1-F10 numbered F49-F58", {Code(F(49)), Code(F(58))}, {Scan(0x68), Scan(0x71)}},
    {"Alt+F12 numbered F60", {Code(F(60))}, {Scan(0x8C)}},
    {"defined plain F5", {Code(Function(Plain, 5))}, {Scan(0x3F)}},
    {"defined Shift+F1 and Shift+F10", {Code(Function(Shift, 1)), Code(Function(Shift, 10))}, {Scan(0x54), Scan(0x5D)}},
    {"defined Ctrl+F1 and Ctrl+F10", {Code(Function(Control, 1)), Code(Function(Control, 10))}, {Scan(0x5E), Scan(0x67)}},
    {"defined Alt+F1 and Alt+F10", {Code(Function(Alt, 1)), Code(Function(Alt, 10))}, {Scan(0x68), Scan(0x71)}},
    {"defined Ctrl+F12", {Code(Function(Control, 12))}, {Scan(0x8A)}},
    {"unknown key code dropped", {Code(Resize), Code(0777)}, {}},
    {"Esc alone is Esc once the input runs dry", {Ch(0x1B), Nothing}, {Byte(0x1B)}},
    {"nothing more with no Esc held gives nothing", {Nothing, Nothing}, {}},
    {"Alt+letters by row",
     {Ch(0x1B), Ch('q'), Ch(0x1B), Ch('P'), Ch(0x1B), Ch('a'), Ch(0x1B), Ch('l'), Ch(0x1B), Ch('z'), Ch(0x1B), Ch('m')},
     {Scan(0x10), Scan(0x19), Scan(0x1E), Scan(0x26), Scan(0x2C), Scan(0x32)}},
    {"Alt+digits 1-9 and 0", {Ch(0x1B), Ch('1'), Ch(0x1B), Ch('9'), Ch(0x1B), Ch('0')}, {Scan(0x78), Scan(0x80), Scan(0x81)}},
    {"Alt+minus and Alt+equals", {Ch(0x1B), Ch('-'), Ch(0x1B), Ch('=')}, {Scan(0x82), Scan(0x83)}},
    {"Esc before a character with no Alt key stays two keys", {Ch(0x1B), Ch('!')}, {Byte(0x1B), Byte('!')}},
    {"Esc Esc is two Escs", {Ch(0x1B), Ch(0x1B), Nothing}, {Byte(0x1B), Byte(0x1B)}},
    {"Esc before a key code is Esc then the key", {Ch(0x1B), Code(Up)}, {Byte(0x1B), Scan(0x48)}},
    {"Esc before Enter is Esc then Enter", {Ch(0x1B), Ch(0x0D)}, {Byte(0x1B), Byte(0x0D)}},
    {"an Alt key leaves nothing held", {Ch(0x1B), Ch('x'), Nothing, Ch('x')}, {Scan(0x2D), Byte('x')}},
};

TEST(KeyDecoder, DecodesEachCase) {
  for (const Case& c : Cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(Show(Decode(c.Input)), Show(c.Expected));
  }
}

TEST(KeyDecoder, HoldsEscUntilTheNextEvent) {
  KeyDecoder decoder;
  EXPECT_EQ(decoder.Character(0x1B).Count, 0);
  EXPECT_TRUE(decoder.EscapeHeld());
  EXPECT_EQ(decoder.NoMoreInput().Count, 1);
  EXPECT_FALSE(decoder.EscapeHeld());
}

TEST(KeyDecoder, QueuesExtendedKeysAsZeroThenScanCode) {
  KeyDecoder decoder;
  KeyQueue queue;
  decoder.Character('a').AppendTo(queue);
  decoder.Code(key_code::NextPage).AppendTo(queue);
  std::vector<int> bytes;
  while (!queue.Empty()) bytes.push_back(queue.Pop());
  EXPECT_EQ(bytes, (std::vector<int>{'a', 0, 0x51}));
}

}  // namespace
