// The key decoder: what the key input reads, in, and PC keystrokes out. One row per case;
// each row is a run of input events fed to a fresh decoder. Raw sequences are written as the
// terminal sends them and arrive one character at a time, as the key input hands over what it does not know.
#include "host/key_decoder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace {

// One step of input, matching the three calls a KeyDecoder takes. Value is the character for Char
// and the key code for Code; Nothing leaves it at 0 and Decode does not read it.
struct Event {
  enum Kind { Char, Code, Nothing } What;
  int Value = 0;
};

// Takes a char32_t so that a case can give any Unicode character; Decode casts the stored int
// back.
Event Ch(char32_t c) { return {Event::Char, static_cast<int>(c)}; }
Event Code(int code) { return {Event::Code, code}; }
const Event Nothing{Event::Nothing};

// Byte makes an ordinary key, whose value is a code page 437 character, and Scan an extended one,
// whose value is a scan code. The same number means different keys in the two: Byte(0x50) is 'P'
// and Scan(0x50) is Down.
PcKey Byte(uint8_t b) { return {b, false}; }
PcKey Scan(uint8_t s) { return {s, true}; }

// What one read of the terminal gives: each byte as a character, then nothing more.
std::vector<Event> Read(std::string_view bytes, bool thenNothing = true) {
  std::vector<Event> events;
  // The cast goes through unsigned char because a plain char may be signed, and a byte above 7Fh
  // would then turn into a huge character value.
  for (char c : bytes) events.push_back(Ch(static_cast<unsigned char>(c)));
  // The closing Nothing settles whatever the decoder still holds. Passing false leaves it out, so
  // the next event meets an unfinished sequence, as when a key code cuts "ESC [ 1" short; with it
  // the sequence would already have been dropped and the case would test something else.
  if (thenNothing) events.push_back(Nothing);
  return events;
}

// Joins reads in order. The left side is taken by value because it is the copy that grows and is
// returned.
std::vector<Event> operator+(std::vector<Event> first, const std::vector<Event>& second) {
  first.insert(first.end(), second.begin(), second.end());
  return first;
}

struct Case {
  const char* Name;
  std::vector<Event> Input;
  std::vector<PcKey> Expected;
  // Tells the decoder whether F13 and up stand for modified function keys. With true, F(13) is
  // Shift+F1 and gives scan code 54h; with false it gives nothing, while F11 and F12 are
  // unaffected.
  bool ModifiedFunctionsNumbered = true;
};

// Starts each run with a new decoder, so an Esc or a half-read sequence cannot leak from one case
// into another. The keys of all events are joined in one list: a case proves which keys come out
// and in what order, but not which event released them. The test that Esc is held checks that
// timing.
std::vector<PcKey> Decode(const std::vector<Event>& input, bool modifiedFunctionsNumbered = true) {
  KeyDecoder decoder;
  decoder.SetModifiedFunctionsNumbered(modifiedFunctionsNumbered);
  std::vector<PcKey> keys;
  for (const Event& e : input) {
    PcKeys out = e.What == Event::Char   ? decoder.Character(static_cast<char32_t>(e.Value))
                 : e.What == Event::Code ? decoder.Code(e.Value)
                                         : decoder.NoMoreInput();
    // Just the first Count entries of Keys are results. One event can give several: after "ESC ["
    // the Nothing releases both Esc and '[', since until then a sequence could still follow.
    keys.insert(keys.end(), out.Keys.begin(), out.Keys.begin() + out.Count);
  }
  return keys;
}

// Prints keys in hex so that a mismatch can be read: Byte(0x0D) becomes " 0Dh" and Scan(0x48)
// becomes " 0:48h". The prefix keeps an extended key from matching an ordinary one of the same
// value. The longest form takes six characters and the terminator, well within the buffer.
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

// Numbered function keys come in blocks of twelve: plain, Shift from 13, Ctrl from 25, Ctrl+Shift
// from 37 and Alt from 49, so F(60) is 48 + 12, Alt+F12. In raw sequences the second parameter is
// the modifier: 2 is Shift, 3 Alt and 5 Ctrl, so ESC [ 1 ; 5 D is Ctrl+Left, 73h. Other
// combinations give no key. Many cases end with a read of "x": it must come out alone, which shows
// both that the sequence before it gave nothing and that it left no state behind to swallow the
// next key.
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
    {"F13 and up mean nothing where they are not the modified F keys",
     {Code(F(13)), Code(F(25)), Code(F(49)), Code(F(11)), Code(F(12))},
     {Scan(0x85), Scan(0x86)},
     false},
    {"Shift with the grey keys by terminfo code is the plain key",
     {Code(ShiftLeft), Code(ShiftRight), Code(ShiftHome), Code(ShiftEnd), Code(ShiftPrevious), Code(ShiftNext), Code(ShiftInsert),
      Code(ShiftDelete), Code(ScrollBackward), Code(ScrollForward)},
     {Scan(0x4B), Scan(0x4D), Scan(0x47), Scan(0x4F), Scan(0x49), Scan(0x51), Scan(0x52), Scan(0x53), Scan(0x48), Scan(0x50)}},
    {"our keypad and modified grey key codes",
     {Code(Keypad('+')), Code(Keypad('0')), Code(Moving(Control, MoveLeft)), Code(Moving(Alt, MoveDown)),
      Code(Moving(Shift, MoveEnd))},
     {Byte('+'), Byte('0'), Scan(0x73), Scan(0xA0), Scan(0x4F)}},

    // Raw sequences, as tmux and screen send them where terminfo does not name them.
    {"keypad digits in application mode", Read("\033Op\033Oq\033Ou\033Oy"), {Byte('0'), Byte('1'), Byte('5'), Byte('9')}},
    {"keypad operators and Enter in application mode",
     Read("\033Oj\033Ok\033Ol\033Om\033On\033Oo\033OM"),
     {Byte('*'), Byte('+'), Byte(','), Byte('-'), Byte('.'), Byte('/'), Byte(0x0D)}},
    {"plain arrows, Home and End in both forms",
     Read("\033[A\033[B\033[C\033[D\033[H\033[F\033OA\033OH\033OF"),
     {Scan(0x48), Scan(0x50), Scan(0x4D), Scan(0x4B), Scan(0x47), Scan(0x4F), Scan(0x48), Scan(0x47), Scan(0x4F)}},
    {"plain grey keys as ESC [ n ~",
     Read("\033[2~\033[3~\033[5~\033[6~\033[1~\033[4~\033[7~\033[8~"),
     {Scan(0x52), Scan(0x53), Scan(0x49), Scan(0x51), Scan(0x47), Scan(0x4F), Scan(0x47), Scan(0x4F)}},
    {"Shift with the grey keys is the plain key",
     Read("\033[1;2A\033[1;2D\033[1;2H\033[5;2~\033[3;2~"),
     {Scan(0x48), Scan(0x4B), Scan(0x47), Scan(0x49), Scan(0x53)}},
    {"Ctrl with the ten grey keys",
     Read("\033[1;5A\033[1;5B\033[1;5D\033[1;5C\033[1;5H\033[1;5F\033[5;5~\033[6;5~\033[2;5~\033[3;5~"),
     {Scan(0x8D), Scan(0x91), Scan(0x73), Scan(0x74), Scan(0x77), Scan(0x75), Scan(0x84), Scan(0x76), Scan(0x92), Scan(0x93)}},
    {"Alt with the ten grey keys",
     Read("\033[1;3A\033[1;3B\033[1;3D\033[1;3C\033[1;3H\033[1;3F\033[5;3~\033[6;3~\033[2;3~\033[3;3~"),
     {Scan(0x98), Scan(0xA0), Scan(0x9B), Scan(0x9D), Scan(0x97), Scan(0x9F), Scan(0x99), Scan(0xA1), Scan(0xA2), Scan(0xA3)}},
    {"Home and End as ESC [ 7 ~ and ESC [ 8 ~ with Ctrl",
     Read("\033[7;5~\033[8;5~\033[1;5~\033[4;5~"),
     {Scan(0x77), Scan(0x75), Scan(0x77), Scan(0x75)}},
    {"F1-F4 plain and with each modifier",
     Read("\033OP\033OS\033[1;2P\033[1;5Q\033[1;3R\033[1;3S\033O5P"),
     {Scan(0x3B), Scan(0x3E), Scan(0x54), Scan(0x5F), Scan(0x6A), Scan(0x6B), Scan(0x5E)}},
    {"F5-F12 with modifiers as ESC [ n ; m ~",
     Read("\033[15;2~\033[17;2~\033[21;5~\033[18;3~\033[23;5~\033[24;3~\033[15~"),
     {Scan(0x58), Scan(0x59), Scan(0x67), Scan(0x6E), Scan(0x89), Scan(0x8C), Scan(0x3F)}},
    {"Shift+Tab as ESC [ Z", Read("\033[Z"), {Scan(0x0F)}},
    {"modifiers the PC lacks are dropped", Read("\033[1;6D\033[1;4A\033[1;7C\033[5;8~\033[1;9P") + Read("x"), {Byte('x')}},
    {"unknown sequences are dropped whole",
     Read("\033[I\033[?1;2c\033[200~\033[99~\033[16~\033[1;5X\033OE\033[<0;3;4M\033[2;3A\033[0000000000001;5A\033O2p") +
         Read("y"),
     {Byte('y')}},
    {"ESC [ with nothing after is Esc and [", Read("\033["), {Byte(0x1B), Byte('[')}},
    {"ESC O with nothing after is Alt+O", Read("\033O"), {Scan(0x18)}},
    {"ESC O before a key code is Alt+O then the key", {Ch(0x1B), Ch('O'), Code(Up)}, {Scan(0x18), Scan(0x48)}},
    {"ESC [ before a key code is Esc, [ and the key", {Ch(0x1B), Ch('['), Code(Up)}, {Byte(0x1B), Byte('['), Scan(0x48)}},
    {"ESC O before Esc is Alt+O and the Esc held", Read("\033O\033"), {Scan(0x18), Byte(0x1B)}},
    {"a sequence cut short by the end of the read is dropped", Read("\033[1;5") + Read("x"), {Byte('x')}},
    {"a sequence cut short by a control character leaves the character", Read("\033[1;\r"), {Byte(0x0D)}},
    {"a sequence cut short by a key code leaves the key", Read("\033[1", false) + std::vector{Code(Down)}, {Scan(0x50)}},
    {"a sequence cut short by another starts afresh", Read("\033[1;5\033[1;5C"), {Scan(0x74)}},
    {"Esc before a sequence is Esc then the key", Read("\033\033[1;5D"), {Byte(0x1B), Scan(0x73)}},
    {"text after a sequence is text", Read("\033Oqq"), {Byte('1'), Byte('q')}},
    // 2^32 + 5 would wrap to 5 (PgUp, or Ctrl as a modifier) without the bound on a parameter.
    {"an over-long number is no key",
     Read("\033[4294967301~\033[1;4294967301~\033[99999999999~\033[4294967297;5A") + Read("x"),
     {Byte('x')}},

    // The terminal's replies and strings never reach the program.
    {"OSC ended by BEL", Read("\033]11;rgb:0000/0000/0000\a") + Read("x"), {Byte('x')}},
    {"OSC ended by ST", Read("\033]10;rgb:ffff/ffff/ffff\033\\") + Read("x"), {Byte('x')}},
    {"OSC ended by the 8-bit ST", Read("\033]4;1;rgb:cdcd/0000/0000") + std::vector{Ch(0x9C)} + Read("x"), {Byte('x')}},
    {"OSC cut short by the end of the read", Read("\033]11;rgb:00") + Read("x"), {Byte('x')}},
    {"DCS replies", Read("\033P1$r0;1m\033\\\033P1+r544e=787465726d\033\\\033P!|00000000\033\\") + Read("x"), {Byte('x')}},
    {"APC, PM and SOS strings", Read("\033_Gi=1;OK\033\\\033^note\033\\\033Xtext\a") + Read("x"), {Byte('x')}},
    {"a string with a key code in it is cut there and leaves the key",
     Read("\033]11;rgb", false) + std::vector{Code(Down)}, {Scan(0x50)}},
    {"a string cut short by a sequence leaves the key", Read("\033]11;rgb\033[A\033Pdata\033OB"), {Scan(0x48), Scan(0x50)}},
    {"string introducers alone are still Alt keys or Esc",
     Read("\033P") + Read("\033X") + Read("\033]") + Read("\033P\033"),
     {Scan(0x19), Scan(0x2D), Byte(0x1B), Byte(']'), Scan(0x19), Byte(0x1B)}},
    {"CSI with a private marker ended by its final byte",
     Read("\033[?64;1;2;6;9;15;16;17;18;21;22c\033[>41;390;0c\033[=1c\033[?1;0$y") + Read("x"), {Byte('x')}},
    {"CSI with a private marker ended by BEL or ST", Read("\033[?2004\a\033[>1\033\\\033[<12") + Read("x"), {Byte('x')}},
    {"CSI with a private marker cut short by a sequence leaves the key", Read("\033[?1\033[A"), {Scan(0x48)}},
};

TEST(KeyDecoder, DecodesEachCase) {
  for (const Case& c : Cases) {
    // The name is the way to find a failing row, since the rows differ in little else that a
    // failure would print.
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(Show(Decode(c.Input, c.ModifiedFunctionsNumbered)), Show(c.Expected));
  }
}

// A terminal type's extended keys, by their terminfo names.
TEST(KeyDecoder, DecodesKeysByTerminfoName) {
  // The digit at the end of a name is the same modifier number as in the raw sequences: kLFT5 is
  // Ctrl+Left and kLFT3 Alt+Left, while kLFT6 and kDC4 name combinations that the PC lacks. The
  // suffix must be one known digit, so kUP55 and kLFTx give nothing rather than passing for kUP5
  // or a plain arrow.
  const struct {
    const char* Name;
    std::vector<PcKey> Expected;
  } Names[] = {
      {"kpADD", {Byte('+')}},  {"kpSUB", {Byte('-')}},
      {"kpMUL", {Byte('*')}},  {"kpDIV", {Byte('/')}},
      {"kpDOT", {Byte('.')}},  {"kpCMA", {Byte(',')}},
      {"kpZRO", {Byte('0')}},  {"kc2", {Scan(0x50)}},
      {"ka2", {Scan(0x48)}},   {"kb1", {Scan(0x4B)}},
      {"kb3", {Scan(0x4D)}},   {"kLFT5", {Scan(0x73)}},
      {"kRIT5", {Scan(0x74)}}, {"kUP5", {Scan(0x8D)}},
      {"kDN5", {Scan(0x91)}},  {"kHOM5", {Scan(0x77)}},
      {"kEND5", {Scan(0x75)}}, {"kPRV5", {Scan(0x84)}},
      {"kNXT5", {Scan(0x76)}}, {"kIC5", {Scan(0x92)}},
      {"kDC5", {Scan(0x93)}},  {"kUP3", {Scan(0x98)}},
      {"kLFT3", {Scan(0x9B)}}, {"kRIT3", {Scan(0x9D)}},
      {"kDN3", {Scan(0xA0)}},  {"kUP", {Scan(0x48)}},
      {"kDN", {Scan(0x50)}},   {"kDC3", {Scan(0xA3)}},
      {"kLFT6", {}},           {"kDC4", {}},
      {"kHOM7", {}},           {"kp5", {}},
      {"kmous", {}},           {"kUP55", {}},
      {"kLFTx", {}},           {"", {}},
  };
  for (const auto& n : Names) {
    SCOPED_TRACE(n.Name);
    KeyDecoder decoder;
    // Two steps are tested together: the name becomes a key code, and the decoder turns that code
    // into a key. A name without a PC key must therefore map to something that Code drops.
    PcKeys out = decoder.Code(ForTerminfoName(n.Name));
    EXPECT_EQ(Show({out.Keys.begin(), out.Keys.begin() + out.Count}), Show(n.Expected));
  }
}

// The answer to the question whether the terminal knows synchronized output (DECRQM for mode 2026).
TEST(KeyDecoder, TakesTheSynchronizedOutputReport) {
  // Settings 1, 2 and 3 (set, reset, permanently set) mean that the terminal knows the mode; 0
  // (not recognised) and 4 (permanently reset) do not count. The other rows are near misses: a
  // different mode, a wrong final byte, no private marker, no '$', or an OSC string instead of a
  // CSI. 12 and 12026 guard against matching on the last digits alone.
  const struct {
    const char* Reply;
    bool Reported;
  } Replies[] = {
      {"\033[?2026;1$y", true},  {"\033[?2026;2$y", true},  {"\033[?2026;3$y", true},  {"\033[?2026;0$y", false},
      {"\033[?2026;4$y", false}, {"\033[?2027;2$y", false}, {"\033[?2026;2$z", false}, {"\033[2026;2$y", false},
      {"\033[?2026;12$y", false}, {"\033[?12026;2$y", false}, {"\033[?2026;2y", false}, {"\033]?2026;2$y\a", false},
  };
  for (const auto& r : Replies) {
    // PrintToString escapes the control characters, so a failure shows the reply as text and does
    // not send it to the terminal running the tests.
    SCOPED_TRACE(testing::PrintToString(r.Reply));
    KeyDecoder decoder;
    EXPECT_FALSE(decoder.SynchronizedOutputReported());
    std::vector<PcKey> keys;
    // The x comes in a read of its own after the reply. It must be the sole key for accepted and
    // refused replies alike, so a refused one may not leak its characters as typing.
    for (const Event& e : Read(r.Reply) + Read("x")) {
      // Read makes no key codes, so characters and the end of a read are the two kinds to handle
      // here.
      PcKeys out = e.What == Event::Char ? decoder.Character(static_cast<char32_t>(e.Value)) : decoder.NoMoreInput();
      keys.insert(keys.end(), out.Keys.begin(), out.Keys.begin() + out.Count);
    }
    EXPECT_EQ(decoder.SynchronizedOutputReported(), r.Reported);
    EXPECT_EQ(Show(keys), Show({Byte('x')}));
  }
}

// The report comes whenever the terminal sends it, also between keys, and is kept.
TEST(KeyDecoder, KeepsTheReportAmongKeys) {
  KeyDecoder decoder;
  std::vector<PcKey> keys;
  // The report stands between ordinary keys, and a second one with setting 0 follows it. That
  // later answer must not clear the flag, and the b right behind it in the same read must still
  // arrive as text.
  for (const Event& e : Read("a\033[A") + Read("\033[?2026;2$y") + Read("\033[?2026;0$yb")) {
    PcKeys out = e.What == Event::Char ? decoder.Character(static_cast<char32_t>(e.Value)) : decoder.NoMoreInput();
    keys.insert(keys.end(), out.Keys.begin(), out.Keys.begin() + out.Count);
  }
  EXPECT_TRUE(decoder.SynchronizedOutputReported());
  EXPECT_EQ(Show(keys), Show({Byte('a'), Scan(0x48), Byte('b')}));
}

TEST(KeyDecoder, HoldsEscUntilTheNextEvent) {
  KeyDecoder decoder;
  // Esc may be the start of an Alt key or of a sequence, so it gives no key yet. EscapeHeld lets
  // the caller see that one is waiting, and NoMoreInput is what releases it when nothing follows.
  EXPECT_EQ(decoder.Character(0x1B).Count, 0);
  EXPECT_TRUE(decoder.EscapeHeld());
  EXPECT_EQ(decoder.NoMoreInput().Count, 1);
  EXPECT_FALSE(decoder.EscapeHeld());
}

TEST(KeyDecoder, QueuesExtendedKeysAsZeroThenScanCode) {
  KeyDecoder decoder;
  KeyQueue queue;
  // An ordinary key takes one byte in the queue and an extended one two, the zero first, so Page
  // Down must come out as 0 and then 51h. A reader that finds the zero knows that the next byte is
  // a scan code.
  decoder.Character('a').AppendTo(queue);
  decoder.Code(key_code::NextPage).AppendTo(queue);
  std::vector<int> bytes;
  while (!queue.Empty()) bytes.push_back(queue.Pop());
  // The parentheses around the vector keep the macro from taking the commas in its braces as
  // argument separators.
  EXPECT_EQ(bytes, (std::vector<int>{'a', 0, 0x51}));
}

}  // namespace
