// Terminal input to PC keystrokes: bytes in, one read at a time, and the keys the PC would get out. One row
// per case; after each read the escape delay passes with nothing more, unless the row says the next read
// follows at once. The key strings of the table are those of an xterm-like type plus a few odd ones.
#include "host/terminal_keys.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

// A key that reaches the PC program as a single byte, such as 82h for é. The value must not be 0:
// Drain takes a 0 in the queue as the start of a two-byte key, which is why Ctrl+@ is expected as
// Scan(0x03).
PcKey Byte(uint8_t b) { return {b, false}; }
// A key that reaches the PC program as a 0 followed by this code, so cursor up, Scan(0x48), takes
// two places in the queue.
PcKey Scan(uint8_t s) { return {s, true}; }

const std::vector<std::pair<std::string, std::string>> Terminfo =
    {
        {"kcuu1", "\033OA"}, {"kcud1", "\033OB"}, {"kcuf1", "\033OC"},   {"kcub1", "\033OD"},
        {"khome", "\033OH"}, {"kend", "\033OF"},  {"kent", "\033OM"},    {"kbs", "\177"},
        {"kf1", "\033OP"},   {"kf5", "\033[15~"}, {"kf13", "\033[1;2P"},  // not read: the grammar has it
        {"kDC5", "\033[3^"}, {"kFND", "\033[1$"},                         // rxvt's own forms
        {"kf2", "\033[[B"},                                               // the Linux console's
        {"kb2", "\033OE"},                                                // read whole, no key
};

// Reads that follow each other at once, then the escape delay passes.
struct Case {
  const char* Name;
  // Strings rather than char pointers, since input may hold a NUL: the Ctrl+@ row gives its
  // length, 4, or the literal would end before its last byte.
  std::vector<std::string> Reads;
  // Empty when the input must vanish without a trace. Many rows end in a plain x instead, which
  // also shows that the reader has gone back to ordinary text.
  std::vector<PcKey> Expected;
  // False hands what one read left held straight to the next: ESC then [A is cursor up. When true,
  // the ESC would be settled as a key of its own before [A arrived.
  bool TimeOutBetweenReads = true;
};

// Turns keys into text, so that a failed comparison prints codes one can read: Byte('a') gives "
// 61h" and Scan(0x48) gives " 0:48h". The 0: keeps apart two keys with the same value, such as the
// letter H, 48h, and cursor up.
std::string Show(const std::vector<PcKey>& keys) {
  std::string text;
  char buffer[16];
  for (const PcKey& k : keys) {
    std::snprintf(buffer, sizeof buffer, k.Extended ? " 0:%02Xh" : " %02Xh", k.Value);
    text += buffer;
  }
  return text;
}

// Empties the queue in order and joins the two-byte keys again: 0, 48h, 78h becomes Scan(0x48),
// Byte('x').
std::vector<PcKey> Drain(KeyQueue& queue) {
  std::vector<PcKey> keys;
  while (!queue.Empty()) {
    uint8_t b = queue.Pop();
    // The second Pop has no check for an empty queue, so it relies on the reader never queueing a
    // 0 without its code.
    keys.push_back(b == 0 ? Scan(queue.Pop()) : Byte(b));
  }
  return keys;
}

std::vector<PcKey> Read(KeyDecoder& decoder, const std::vector<std::string>& reads, bool timeOutBetween = true) {
  KeyQueue queue;
  for (const std::string& bytes : reads) {
    decoder.Feed(bytes, queue);
    if (timeOutBetween && decoder.Wait(25) >= 0) decoder.TimeOut(queue);
  }
  if (decoder.Wait(25) >= 0) decoder.TimeOut(queue);
  return Drain(queue);
}

const Case Cases[] = {
    // Characters.
    {"printable ASCII", {"aZ ~"}, {Byte('a'), Byte('Z'), Byte(' '), Byte('~')}},
    {"Unicode typed as code page 437", {"é£ß½\u00A0"}, {Byte(0x82), Byte(0x9C), Byte(0xE1), Byte(0xAB), Byte(0xFF)}},
    {"characters outside the code page dropped", {"€漢x"}, {Byte('x')}},
    {"malformed UTF-8 dropped: lone, overlong, surrogate, past U+10FFFF, cut by a byte",
     {"\x80\xC0\x80\xED\xA0\x80\xF4\x90\x80\x80\xC3x"},
     {Byte('x')}},
    {"a character split across reads", {"\xC3", "\xA9"}, {Byte(0x82)}, false},
    {"a character cut short by the delay is dropped", {"\xC3", "x"}, {Byte('x')}},
    {"Enter as CR and as the keypad's", {"\r\033OM"}, {Byte(0x0D), Byte(0x0D)}},
    {"Backspace as DEL and Ctrl+H", {"\177\010"}, {Byte(0x08), Byte(0x08)}},
    {"Tab and Shift+Tab", {"\t\033[Z"}, {Byte(0x09), Scan(0x0F)}},
    {"Ctrl+letters and Ctrl+@", {std::string("\x01\x11\x1A\0", 4)}, {Byte(0x01), Byte(0x11), Byte(0x1A), Scan(0x03)}},

    // Esc and Alt.
    {"Esc alone once the delay passes", {"\033"}, {Byte(0x1B)}},
    {"nothing with nothing held", {"", ""}, {}},
    {"Alt+letters by row",
     {"\033q\033P\033a\033l\033z\033m"},
     {Scan(0x10), Scan(0x19), Scan(0x1E), Scan(0x26), Scan(0x2C), Scan(0x32)}},
    {"Alt+digits, minus and equals", {"\0331\0339\0330\033-\033="}, {Scan(0x78), Scan(0x80), Scan(0x81), Scan(0x82), Scan(0x83)}},
    {"Esc before a character with no Alt key stays two keys", {"\033!"}, {Byte(0x1B), Byte('!')}},
    {"Esc Esc is two Escs", {"\033\033"}, {Byte(0x1B), Byte(0x1B)}},
    {"Esc before a key string is Esc then the key", {"\033\033OA"}, {Byte(0x1B), Scan(0x48)}},
    {"Esc before Enter is Esc then Enter", {"\033\r"}, {Byte(0x1B), Byte(0x0D)}},
    {"an Alt key leaves nothing held", {"\033x", "x"}, {Scan(0x2D), Byte('x')}},
    {"Esc waits across reads for the rest of a key", {"\033", "[A"}, {Scan(0x48)}, false},

    // The terminal type's key strings, and the grammar for the rest.
    {"the table's keys",
     {"\033OA\033OH\033OF\033[15~\033OP\033[[B"},
     {Scan(0x48), Scan(0x47), Scan(0x4F), Scan(0x3F), Scan(0x3B), Scan(0x3C)}},
    {"a type's own forms that the grammar would misread", {"\033[3^\033[1$"}, {Scan(0x93), Scan(0x47)}},
    {"a key the PC lacks is read whole", {"\033OEx"}, {Byte('x')}},
    {"a key string split across reads", {"\033O", "A"}, {Scan(0x48)}, false},
    {"keypad digits and operators in application mode",
     {"\033Op\033Oq\033Ou\033Oy\033Oj\033Ok\033Ol\033Om\033On\033Oo"},
     {Byte('0'), Byte('1'), Byte('5'), Byte('9'), Byte('*'), Byte('+'), Byte(','), Byte('-'), Byte('.'), Byte('/')}},
    {"plain arrows, Home and End in the CSI forms",
     {"\033[A\033[B\033[C\033[D\033[H\033[F"},
     {Scan(0x48), Scan(0x50), Scan(0x4D), Scan(0x4B), Scan(0x47), Scan(0x4F)}},
    {"plain grey keys as ESC [ n ~",
     {"\033[2~\033[3~\033[5~\033[6~\033[1~\033[4~\033[7~\033[8~"},
     {Scan(0x52), Scan(0x53), Scan(0x49), Scan(0x51), Scan(0x47), Scan(0x4F), Scan(0x47), Scan(0x4F)}},
    {"Shift with the grey keys is the plain key",
     {"\033[1;2A\033[1;2D\033[1;2H\033[5;2~\033[3;2~"},
     {Scan(0x48), Scan(0x4B), Scan(0x47), Scan(0x49), Scan(0x53)}},
    {"Ctrl with the ten grey keys",
     {"\033[1;5A\033[1;5B\033[1;5D\033[1;5C\033[1;5H\033[1;5F\033[5;5~\033[6;5~\033[2;5~\033[3;5~"},
     {Scan(0x8D), Scan(0x91), Scan(0x73), Scan(0x74), Scan(0x77), Scan(0x75), Scan(0x84), Scan(0x76), Scan(0x92), Scan(0x93)}},
    {"Alt with the ten grey keys",
     {"\033[1;3A\033[1;3B\033[1;3D\033[1;3C\033[1;3H\033[1;3F\033[5;3~\033[6;3~\033[2;3~\033[3;3~"},
     {Scan(0x98), Scan(0xA0), Scan(0x9B), Scan(0x9D), Scan(0x97), Scan(0x9F), Scan(0x99), Scan(0xA1), Scan(0xA2), Scan(0xA3)}},
    {"F1-F4 plain and with each modifier",
     {"\033OS\033[1;2P\033[1;5Q\033[1;3R\033[1;3S\033O5P"},
     {Scan(0x3E), Scan(0x54), Scan(0x5F), Scan(0x6A), Scan(0x6B), Scan(0x5E)}},
    {"F5-F12 with modifiers as ESC [ n ; m ~",
     {"\033[15;2~\033[17;2~\033[21;5~\033[18;3~\033[23;5~\033[24;3~\033[24~"},
     {Scan(0x58), Scan(0x59), Scan(0x67), Scan(0x6E), Scan(0x89), Scan(0x8C), Scan(0x86)}},
    {"modifiers the PC lacks are dropped", {"\033[1;6D\033[1;4A\033[1;7C\033[5;8~\033[1;9Px"}, {Byte('x')}},
    {"unknown sequences are dropped whole",
     {"\033[I\033[99~\033[16~\033[25~\033[1;5X\033[2;3A\033[0000000000001;5A\033O2py"},
     {Byte('y')}},
    {"an over-long number is no key", {"\033[4294967301~\033[1;4294967301~\033[99999999999~\033[4294967297;5Ax"}, {Byte('x')}},
    {"ESC [ with nothing after is Esc and [", {"\033["}, {Byte(0x1B), Byte('[')}},
    {"ESC O with nothing after is Alt+O", {"\033O"}, {Scan(0x18)}},
    {"ESC O before a key is Alt+O then the key", {"\033O\033OA"}, {Scan(0x18), Scan(0x48)}},
    {"ESC [ before a key is Esc, [ and the key", {"\033[\033OA"}, {Byte(0x1B), Byte('['), Scan(0x48)}},
    {"ESC O before Esc is Alt+O and Esc", {"\033O\033"}, {Scan(0x18), Byte(0x1B)}},
    {"a sequence cut short by the delay is dropped", {"\033[1;5", "x"}, {Byte('x')}},
    {"a sequence broken by a control character leaves the character", {"\033[1;\r"}, {Byte(0x0D)}},
    {"a sequence broken by another starts afresh", {"\033[1;5\033[1;5C"}, {Scan(0x74)}},
    {"text after a sequence is text", {"\033Oqq"}, {Byte('1'), Byte('q')}},

    // The terminal's replies and strings never reach the program, however they arrive.
    {"OSC ended by BEL or ST", {"\033]11;rgb:0000/0000/0000\a\033]10;rgb:ffff/ffff/ffff\033\\x"}, {Byte('x')}},
    {"DCS, APC, PM and SOS strings",
     {"\033P1$r0;1m\033\\\033P!|00000000\033\\\033_Gi=1;OK\033\\\033^note\033\\\033Xtext\ax"},
     {Byte('x')}},
    {"a string broken by a key leaves the key", {"\033]11;rgb\033[A\033Pdata\033OB"}, {Scan(0x48), Scan(0x50)}},
    {"a string split across reads", {"\033]11;rgb:00", "00/0000\a", "x"}, {Byte('x')}, false},
    {"a string cut short is dropped once its wait passes", {"\033]11;rgb:00", "x"}, {Byte('x')}},
    {"string introducers alone are Alt keys or Esc",
     {"\033P", "\033X", "\033]", "\033P\033"},
     {Scan(0x19), Scan(0x2D), Byte(0x1B), Byte(']'), Scan(0x19), Byte(0x1B)}},
    {"CSI with a private marker ended by its final byte, BEL or ST",
     {"\033[?64;1;2;6;9;15;16;17;18;21;22c\033[>41;390;0c\033[=1c\033[?1;0$y\033[?2004\a\033[>1\033\\x"},
     {Byte('x')}},
    {"a reply split across reads, as slowly as it likes", {"\033[?2026;", "2$y", "x"}, {Byte('x')}, false},
    {"a reply split right after its marker", {"\033[", "?2026;2$y"}, {}, false},
    {"a reply broken by a key leaves the key", {"\033[?1\033[A"}, {Scan(0x48)}},
};

TEST(KeyDecoder, ReadsEachCase) {
  for (const Case& c : Cases) {
    SCOPED_TRACE(c.Name);
    KeyDecoder decoder(KeyTable::For(Terminfo));
    EXPECT_EQ(Show(Read(decoder, c.Reads, c.TimeOutBetweenReads)), Show(c.Expected));
  }
}

// What is held waits the escape delay; a reply under way waits at least a second, whatever the delay.
TEST(KeyDecoder, WaitsTheEscapeDelayForAKeyAndLongerForAReply) {
  KeyDecoder decoder(KeyTable::For(Terminfo));
  KeyQueue queue;
  EXPECT_EQ(decoder.Wait(25), -1);
  decoder.Feed("\033", queue);
  EXPECT_EQ(decoder.Wait(25), 25);
  EXPECT_EQ(decoder.Wait(5000), 5000);
  decoder.Feed("[?2026", queue);
  EXPECT_EQ(decoder.Wait(0), KeyDecoder::ReplyWait);
  EXPECT_EQ(decoder.Wait(5000), 5000);
  decoder.Feed(";2$y", queue);
  EXPECT_EQ(decoder.Wait(25), -1);
  EXPECT_TRUE(queue.Empty());
}

// A lone Esc waits the escape delay; once a sequence has begun (ESC [, ESC O, more of one), the rest of a
// key split across reads, as over a slow link, is waited for at least as long as a reply.
TEST(KeyDecoder, WaitsLongerForTheRestOfASequenceThanForALoneEsc) {
  const struct {
    std::vector<std::string> Reads;
    int Wait;
  } Held[] = {
      {{"\033"}, 25},
      {{"\xC3"}, 25},
      {{"\033", "["}, KeyDecoder::ReplyWait},
      {{"\033["}, KeyDecoder::ReplyWait},
      {{"\033O"}, KeyDecoder::ReplyWait},
      {{"\033[1;"}, KeyDecoder::ReplyWait},
      {{"\033[15"}, KeyDecoder::ReplyWait},
  };
  for (const auto& h : Held) {
    SCOPED_TRACE(testing::PrintToString(h.Reads));
    KeyDecoder decoder(KeyTable::For(Terminfo));
    KeyQueue queue;
    for (const std::string& bytes : h.Reads) decoder.Feed(bytes, queue);
    EXPECT_EQ(decoder.Wait(25), h.Wait);
    EXPECT_TRUE(queue.Empty());
  }
}

// An unterminated sequence is not held past what any key runs to: 64 KiB of digits after ESC [ in blocks
// of 4 KiB hold a few bytes at most (past a reply's limit the digits count as typed), and the key after
// them is read.
TEST(KeyDecoder, HoldsNoMoreThanAKeyRunsTo) {
  KeyDecoder decoder(KeyTable::For(Terminfo));
  KeyQueue queue;
  decoder.Feed("\033[", queue);
  for (int block = 0; block < 16; ++block) {
    decoder.Feed(std::string(4096, '1'), queue);
    ASSERT_LE(decoder.Held(), KeyDecoder::KeyParameterLimit + 2) << "block " << block;
  }
  decoder.Feed("\033[Bx", queue);
  if (decoder.Wait(25) >= 0) decoder.TimeOut(queue);
  std::vector<PcKey> keys = Drain(queue);
  ASSERT_GE(keys.size(), 2u);
  EXPECT_EQ(Show({keys.end() - 2, keys.end()}), Show({Scan(0x50), Byte('x')}));
}

// A key whose Esc breaks off a reply, a string or an over-long sequence at the very start of what is left of a
// read is read at once, not held for the escape delay or a reply's wait.
TEST(KeyDecoder, AKeyThatBreaksOffASwallowedSequenceIsReadAtOnce) {
  const std::vector<std::vector<std::string>> cases = {
      {"\033]11;rgb", "\033[A"},
      {"\033[?1", "\033[A"},
      {"\033[" + std::string(KeyDecoder::KeyParameterLimit, '1') + "\033[A"},
  };
  for (const auto& reads : cases) {
    SCOPED_TRACE(testing::PrintToString(reads));
    KeyDecoder decoder(KeyTable::For(Terminfo));
    KeyQueue queue;
    for (const std::string& read : reads) decoder.Feed(read, queue);
    EXPECT_EQ(decoder.Held(), 0u);
    EXPECT_EQ(Show(Drain(queue)), Show({Scan(0x48)}));
  }
}

// Text between ESC [ 200 ~ and ESC [ 201 ~ is pasted: its characters queued as pasted ones, up to the
// longest a field holds, and nothing else of it (a line break, a tab, an Esc), so that it never ends or
// cancels a field. What follows the paste is typed as ever.
TEST(KeyDecoder, PastedTextIsQueuedAsPastedCharactersOnly) {
  const struct {
    const char* Name;
    std::vector<std::string> Reads;
    std::string Pasted;
    std::vector<PcKey> Typed;
  } Pastes[] = {
      {"a paste", {"\033[200~Quiet please\033[201~"}, "Quiet please", {}},
      {"split across reads, its end too", {"\033[2", "00~Qu", "iet\033[20", "1~x"}, "Quiet", {Byte('x')}},
      {"controls type nothing", {"\033[200~a\r\nb\tc\033d\177\033[A\033[201~\r"}, "abcd[A", {Byte(0x0D)}},
      {"UTF-8 as code page 437, the rest dropped", {"\033[200~é€\xC3\033[201~"}, "\x82", {}},
      {"no more than a field holds", {"\033[200~" + std::string(300, 'a') + "\033[201~b"}, std::string(255, 'a'), {Byte('b')}},
      {"a paste whose end never comes ends with the wait", {"\033[200~abc", "x"}, "abc", {Byte('x')}},
      {"an end without a beginning is nothing", {"\033[201~x"}, "", {Byte('x')}},
  };
  for (const auto& p : Pastes) {
    SCOPED_TRACE(p.Name);
    KeyDecoder decoder(KeyTable::For(Terminfo));
    KeyQueue queue;
    for (std::size_t i = 0; i < p.Reads.size(); ++i) {
      decoder.Feed(p.Reads[i], queue);
      // Reads follow each other at once, but for the last row's: its end never comes.
      if (i + 1 == p.Reads.size() || std::string(p.Name).starts_with("a paste whose"))
        if (decoder.Wait(25) >= 0) decoder.TimeOut(queue);
    }
    std::string pasted;
    std::vector<PcKey> typed;
    while (!queue.Empty()) {
      if (queue.PastedNext()) {
        pasted += static_cast<char>(queue.Pop());
        continue;
      }
      uint8_t b = queue.Pop();
      typed.push_back(b == 0 ? Scan(queue.Pop()) : Byte(b));
    }
    EXPECT_EQ(pasted, p.Pasted);
    EXPECT_EQ(Show(typed), Show(p.Typed));
  }
}

// The answer to the question whether the terminal knows synchronized output (DECRQM for mode 2026).
TEST(KeyDecoder, TakesTheSynchronizedOutputReport) {
  const struct {
    const char* Reply;
    bool Reported;
  } Replies[] = {
      {"\033[?2026;1$y", true},   {"\033[?2026;2$y", true},   {"\033[?2026;3$y", true},  {"\033[?2026;0$y", false},
      {"\033[?2026;4$y", false},  {"\033[?2027;2$y", false},  {"\033[?2026;2$z", false}, {"\033[2026;2$y", false},
      {"\033[?2026;12$y", false}, {"\033[?12026;2$y", false}, {"\033[?2026;2y", false},  {"\033]?2026;2$y\a", false},
  };
  for (const auto& r : Replies) {
    SCOPED_TRACE(testing::PrintToString(r.Reply));
    KeyDecoder decoder(KeyTable::For(Terminfo));
    EXPECT_FALSE(decoder.SynchronizedOutputReported());
    EXPECT_EQ(Show(Read(decoder, {"a", r.Reply, "x"})), Show({Byte('a'), Byte('x')}));
    EXPECT_EQ(decoder.SynchronizedOutputReported(), r.Reported);
  }
}

// In a locale that is not UTF-8 each byte is the character the locale makes of it.
TEST(KeyDecoder, ReadsSingleByteCharactersThroughTheLocalesTable) {
  std::array<char32_t, 256> latin1{};
  for (int b = 0; b < 256; ++b) latin1[b] = static_cast<char32_t>(b);
  KeyDecoder decoder(KeyTable::For(Terminfo), latin1);
  EXPECT_EQ(Show(Read(decoder, {"\xE9\xA3x\033OA"})), Show({Byte(0x82), Byte(0x9C), Byte('x'), Scan(0x48)}));
}

// The terminal type's key capabilities by their terminfo names, standard and extended.
TEST(KeyOfCapability, NamesTheKeysTheFrontEndReads) {
  const struct {
    const char* Name;
    // False for names whose strings must stay out of the table. True with an empty key, as for
    // kb2, means that the string is known and gets swallowed without a key.
    bool Read;
    PcKey Key;
  } Names[] = {
      {"kcuu1", true, Scan(0x48)}, {"khome", true, Scan(0x47)}, {"kfnd", true, Scan(0x47)}, {"kslt", true, Scan(0x4F)},
      {"kind", true, Scan(0x50)},  {"kri", true, Scan(0x48)},   {"kbs", true, Byte(0x08)},  {"kent", true, Byte(0x0D)},
      {"kcbt", true, Scan(0x0F)},  {"ka1", true, Scan(0x47)},   {"kc3", true, Scan(0x51)},  {"kb2", true, {}},
      {"kf1", true, Scan(0x3B)},   {"kf10", true, Scan(0x44)},  {"kf11", true, Scan(0x85)}, {"kf12", true, Scan(0x86)},
      {"kpADD", true, Byte('+')},  {"kpZRO", true, Byte('0')},  {"ka2", true, Scan(0x48)},  {"kc2", true, Scan(0x50)},
      {"kLFT5", true, Scan(0x73)}, {"kUP5", true, Scan(0x8D)},  {"kDC3", true, Scan(0xA3)}, {"kNXT3", true, Scan(0xA1)},
      {"kUP", true, Scan(0x48)},   {"kEND", true, Scan(0x4F)},  {"kFND", true, Scan(0x47)}, {"kSLT5", true, Scan(0x75)},
      {"kf0", false, {}},          {"kf13", false, {}},         {"kf63", false, {}},        {"kfx", false, {}},
      {"kLFT6", false, {}},        {"kDC4", false, {}},         {"kHOM1", false, {}},       {"kUP55", false, {}},
      {"kLFTx", false, {}},        {"kmous", false, {}},        {"khlp", false, {}},        {"", false, {}},
  };
  for (const auto& n : Names) {
    SCOPED_TRACE(n.Name);
    // A value that no row expects, so a call that returns true but leaves the key unset fails the
    // comparison.
    PcKey key{0x99, true};
    EXPECT_EQ(KeyOfCapability(n.Name, key), n.Read);
    if (n.Read) {
      EXPECT_EQ(Show({key}), Show({n.Key}));
    }
  }
}

TEST(KeyTable, MatchesTheShortestWholeStringAndTellsABeginning) {
  KeyTable table;
  table.Add("\033[1~", Scan(0x47));
  table.Add("\033[1;5~", Scan(0x77));
  table.Add("\033[1~", Scan(0x4F));  // named twice: the first meaning stays
  PcKey key;
  std::size_t length = 0;
  // The text may run on past the key. The length, 4 for ESC [ 1 ~, tells the caller how much to
  // take, and the x is left for the next key.
  EXPECT_EQ(table.Find("\033[1~x", key, length), KeyTable::Match::Whole);
  EXPECT_EQ(length, 4u);
  EXPECT_EQ(key, Scan(0x47));
  // Both strings begin this way, so the answer is to wait for more bytes. ESC [ 2 ~ below departs
  // from both at its third byte, and no further input could make it match.
  EXPECT_EQ(table.Find("\033[1", key, length), KeyTable::Match::Partial);
  EXPECT_EQ(table.Find("\033[2~", key, length), KeyTable::Match::None);
  EXPECT_EQ(table.Find("x", key, length), KeyTable::Match::None);
}

}  // namespace
