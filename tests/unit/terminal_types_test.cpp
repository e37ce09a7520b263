// The terminal types Linux users meet, read from terminfo as the reader reads them (the ones a machine may
// lack compiled from tests/terminfo): what each gives for colours, line drawing and the cursor, and its key
// strings read as the PC keys they stand for. Also types whose strings would crash a careless reader.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "host/frame_writer.h"
#include "host/parameterized_string.h"
#include "host/terminal_description.h"
#include "host/terminal_keys.h"

namespace {

::testing::AssertionResult Load(const char* type, TerminalDescription& d) {
  std::string problem;
  if (LoadTerminalDescription(type, STDOUT_FILENO, d, problem)) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << problem;
}

std::vector<PcKey> Read(const TerminalDescription& d, const std::string& bytes) {
  KeyDecoder decoder(KeyTable::For(d.Keys));
  KeyQueue queue;
  decoder.Feed(bytes, queue);
  if (decoder.Wait(25) >= 0) decoder.TimeOut(queue);
  std::vector<PcKey> keys;
  while (!queue.Empty()) {
    uint8_t b = queue.Pop();
    keys.push_back(b == 0 ? PcKey{queue.Pop(), true} : PcKey{b, false});
  }
  return keys;
}

std::string Value(const TerminalDescription& d, const std::string& name) {
  for (const auto& [n, v] : d.Keys)
    if (n == name) return v;
  return {};
}

struct Type {
  const char* Name;
  ColourKind Colours;
  bool ShiftOut;  // smacs is SO: line drawing needs enacs first
  bool HidesCursor;
};

const Type Types[] = {
    {"xterm", ColourKind::Eight, false, true},
    {"xterm-256color", ColourKind::Sixteen, false, true},
    {"xterm-16color", ColourKind::Sixteen, false, true},
    {"screen", ColourKind::Eight, true, true},
    {"tmux-256color", ColourKind::Sixteen, true, true},
    {"linux", ColourKind::Eight, true, true},
    {"vt100", ColourKind::None, true, false},
    {"vt220", ColourKind::None, false, true},
    {"xterm-mono", ColourKind::None, true, false},
    {"ansi", ColourKind::Eight, false, false},
    {"rxvt-unicode", ColourKind::Sixteen, false, true},
};

TEST(TerminalTypes, ColoursLineDrawingAndTheCursorAsEachTypeHasThem) {
  for (const Type& t : Types) {
    SCOPED_TRACE(t.Name);
    TerminalDescription d;
    ASSERT_TRUE(Load(t.Name, d));
    EXPECT_EQ(ColoursOf(d), t.Colours);
    EXPECT_EQ(d.AlternateOn == "\016", t.ShiftOut) << d.AlternateOn;
    EXPECT_EQ(!d.HideCursor.empty(), t.HidesCursor);
    // Without UTF-8 the line pieces come from the alternate set; where SO switches to it, the screen is
    // entered with the set designated, or the pieces would show as letters.
    FrameWriter writer(d, GlyphsFor(false, d.AlternatePairs));
    LookTable looks = LooksFor(ColoursOf(d), false);
    writer.SetLooks(looks);
    TextPage page;
    page.FillCells(0, 0xC4, 0x07, 80);
    std::string frame(writer.Frame(page, ViewFor(page, looks, 80, 25), CursorView{.Visible = false}, 80, 25));
    if (t.ShiftOut) {
      ASSERT_FALSE(d.EnableAlternate.empty());
      EXPECT_EQ(frame.find(d.EnableAlternate), d.EnterFullScreen.size() + d.KeypadOn.size());
    }
    EXPECT_NE(frame.find(d.AlternateOn), std::string::npos);
  }
}

// Each type's key strings for the keys the reader uses, and the Home and End that tmux, PuTTY and the VT220
// keypad send, which some types name Find and Select.
TEST(TerminalTypes, KeysAsEachTypeSendsThem) {
  const struct {
    const char* Capability;
    PcKey Key;
  } keys[] = {
      {"kcuu1", {0x48, true}}, {"kcud1", {0x50, true}}, {"kcub1", {0x4B, true}}, {"kcuf1", {0x4D, true}},
      {"khome", {0x47, true}}, {"kend", {0x4F, true}},  {"kpp", {0x49, true}},   {"knp", {0x51, true}},
      {"kfnd", {0x47, true}},  {"kslt", {0x4F, true}},  {"kf1", {0x3B, true}},   {"kf5", {0x3F, true}},
      {"kf10", {0x44, true}},  {"kf12", {0x86, true}},  {"kdch1", {0x53, true}}, {"kbs", {0x08, false}},
  };
  for (const Type& t : Types) {
    SCOPED_TRACE(t.Name);
    TerminalDescription d;
    ASSERT_TRUE(Load(t.Name, d));
    for (const auto& k : keys) {
      std::string value = Value(d, k.Capability);
      // The keypad's own strings, which vt100 names kf5-kf10, type the keypad's digits (below).
      if (value.empty() || (value.size() == 3 && value.starts_with("\033O") && value[2] >= 'j')) continue;
      SCOPED_TRACE(k.Capability);
      EXPECT_EQ(Read(d, value), std::vector<PcKey>{k.Key});
    }
    EXPECT_EQ(Read(d, "\033[1~"), (std::vector<PcKey>{{0x47, true}})) << "Home as tmux sends it";
    EXPECT_EQ(Read(d, "\033[4~"), (std::vector<PcKey>{{0x4F, true}})) << "End as tmux sends it";
  }
}

// The keys of types that differ from the common ones: PC consoles send NUL and the scan code (terminfo keeps
// the NUL as 80h), those it names and those it does not; the keypad in application mode types its digits, whatever a type names
// its strings (a corner as ka1, a function key as kf5); where a type gives a function key and a keypad operator one string, the
// function key wins.
TEST(TerminalTypes, ConsoleKeysTheKeypadsDigitsAndFunctionKeysOverOperators) {
  const PcKey Up{0x48, true}, Home{0x47, true}, Del{0x53, true}, F1{0x3B, true}, F10{0x44, true};
  const PcKey F2{0x3C, true}, F3{0x3D, true}, F4{0x3E, true}, Enter{0x0D, false};
  auto ch = [](char c) { return PcKey{static_cast<uint8_t>(c), false}; };
  const struct {
    const char* Type;
    std::string Bytes;
    std::vector<PcKey> Keys;
  } Cases[] = {
      {"ansi.sys", std::string("\0H\0G\0S\0;\0D", 10), {Up, Home, Del, F1, F10}},
      {"ansi.sys", std::string("\0T\0\x03\0", 5), {{0x54, true}, {0x03, true}, {0x03, true}}},  // Shift+F1, Ctrl+@
      {"nansi.sys", std::string("\0H\0G", 4), {Up, Home}},
      {"putty", "\033Oq\033Or\033Os\033Op\033On\033Ol\033OM", {ch('1'), ch('2'), ch('3'), ch('0'), ch('.'), ch('+'), Enter}},
      {"vt100", "\033Ot\033Ou\033Ow\033Ox\033Oy", {ch('4'), ch('5'), ch('7'), ch('8'), ch('9')}},
      {"xterm-256color", "\033Oq\033Os\033Ow\033Oy\033Ou", {ch('1'), ch('3'), ch('7'), ch('9'), ch('5')}},
      {"rxvt-unicode", "\033Oq\033Os\033Ow\033Oy", {ch('1'), ch('3'), ch('7'), ch('9')}},
      {"putty-vt100", "\033OQ\033OR\033OS", {F2, F3, F4}},
      {"screen.putty", "\033OQ\033OR\033OS", {F2, F3, F4}},
      {"screen.putty-256color", "\033OQ\033OR\033OS", {F2, F3, F4}},
  };
  for (const auto& c : Cases) {
    SCOPED_TRACE(c.Type);
    TerminalDescription d;
    ASSERT_TRUE(Load(c.Type, d));
    EXPECT_EQ(Read(d, c.Bytes), c.Keys);
  }
}

// Direct-colour types take a colour number from 8 up as RGB: the 16 colours go as the VGA's own, so that
// light red is (255, 85, 85) and not the near-black (0, 0, 9).
TEST(TerminalTypes, DirectColourTypesShowTheVgasColours) {
  // In the PC's numbering: 1 blue, 4 red, 6 brown, 8-15 bright.
  constexpr int Vga[16] = {0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
                           0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};
  for (const char* type : {"xterm-direct", "vte-direct", "kitty-direct", "alacritty-direct", "konsole-direct", "st-direct",
                           "mlterm-direct", "tmux-direct"}) {
    SCOPED_TRACE(type);
    TerminalDescription d;
    ASSERT_TRUE(Load(type, d));
    ASSERT_EQ(ColoursOf(d), ColourKind::Sixteen);
    FrameWriter writer(d, GlyphsFor(true, ""));
    LookTable looks = LooksFor(ColourKind::Sixteen, false);
    writer.SetLooks(looks);
    // Each colour as a foreground on black, and the eight backgrounds under white.
    TextPage page;
    for (int c = 0; c < 16; ++c) page.FillCells(static_cast<std::size_t>(c) * 2, 'x', static_cast<uint8_t>(c), 1);
    for (int c = 0; c < 8; ++c) page.FillCells(static_cast<std::size_t>(16 + c) * 2, 'x', static_cast<uint8_t>(c << 4 | 15), 1);
    std::string frame(writer.Frame(page, ViewFor(page, looks, 80, 25), CursorView{.Visible = false}, 80, 25));
    for (int c = 0; c < 16; ++c) {
      SCOPED_TRACE(c);
      EXPECT_NE(frame.find(parameterized::Expand(d.Foreground, Vga[c])), std::string::npos);
      if (c < 8) {
        EXPECT_NE(frame.find(parameterized::Expand(d.Background, Vga[c])), std::string::npos);
      }
    }
  }
  TerminalDescription xterm;
  ASSERT_TRUE(Load("xterm-direct", xterm));
  EXPECT_EQ(parameterized::Expand(xterm.Foreground, Vga[12]), "\033[38:2::255:85:85m");
}

// Capabilities come from files anyone may point TERMINFO at: colours that take strings are no colours, and
// cursor addressing that takes strings is none, which refuses the terminal.
TEST(TerminalTypes, StringParametersAreRefused) {
  TerminalDescription colours;
  ASSERT_TRUE(Load("cordalune-string-colours", colours));
  EXPECT_EQ(ColoursOf(colours), ColourKind::None);
  FrameWriter writer(colours, GlyphsFor(true, ""));
  LookTable looks = LooksFor(ColourKind::None, false);
  writer.SetLooks(looks);
  TextPage page;
  page.FillCells(0, 'x', 0x1F, 2000);
  std::string frame(writer.Frame(page, ViewFor(page, looks, 80, 25), CursorView{}, 80, 25));
  EXPECT_EQ(frame.find('%'), std::string::npos);

  // Cursor moves that take strings, or whose expansion runs past what one may hold (and would come out
  // empty, moving nothing), are none, which refuses the terminal; a printing terminal is refused for what it is.
  const struct {
    const char* Type;
    const char* Problem;
  } Refused[] = {
      {"cordalune-string-moves", "cannot move the cursor"},
      {"cordalune-long-moves", "cannot move the cursor"},
      {"cordalune-hardcopy", "is a printing terminal"},
      {"cordalune-no-such-type", "is not known here"},
  };
  for (const auto& r : Refused) {
    SCOPED_TRACE(r.Type);
    TerminalDescription d;
    std::string problem;
    EXPECT_FALSE(LoadTerminalDescription(r.Type, STDOUT_FILENO, d, problem));
    EXPECT_NE(problem.find(r.Problem), std::string::npos) << problem;
  }
}

}  // namespace
