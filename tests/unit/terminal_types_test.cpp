// The terminal types Linux users meet, read from terminfo as the reader reads them (the ones a machine may
// lack compiled from tests/terminfo): what each gives for colours, line drawing and the cursor, and its key
// strings read as the PC keys they stand for. Also types whose strings would crash a careless reader.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "host/frame_writer.h"
#include "host/terminal_description.h"
#include "host/terminal_keys.h"

namespace {

::testing::AssertionResult Load(const char* type, TerminalDescription& d) {
  std::string problem;
  if (LoadTerminalDescription(type, STDOUT_FILENO, d, problem)) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << problem;
}

std::vector<PcKey> Read(const TerminalDescription& d, const std::string& bytes) {
  KeyReader reader(KeyTable::For(d.Keys));
  KeyQueue queue;
  reader.Feed(bytes, queue);
  if (reader.Wait(25) >= 0) reader.TimeOut(queue);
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
      if (value.empty()) continue;
      SCOPED_TRACE(k.Capability);
      EXPECT_EQ(Read(d, value), std::vector<PcKey>{k.Key});
    }
    EXPECT_EQ(Read(d, "\033[1~"), (std::vector<PcKey>{{0x47, true}})) << "Home as tmux sends it";
    EXPECT_EQ(Read(d, "\033[4~"), (std::vector<PcKey>{{0x4F, true}})) << "End as tmux sends it";
  }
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

  TerminalDescription moves;
  std::string problem;
  EXPECT_FALSE(LoadTerminalDescription("cordalune-string-moves", STDOUT_FILENO, moves, problem));
  EXPECT_NE(problem.find("cannot move the cursor"), std::string::npos) << problem;
}

}  // namespace
