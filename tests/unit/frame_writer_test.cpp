// Frames replayed on a small model terminal: whatever the page did before, after each frame the terminal
// shows the page as it should look, the cursor where it belongs, and nothing is sent when nothing changed.
#include "host/frame_writer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "platform/code_page.h"
#include "tests/unit/model_terminal.h"

namespace {

// Pages like the reader's: mostly one colour, text in runs, some blank rows, a bar or two.
TextPage RandomPage(std::mt19937& random, const TextPage& before) {
  TextPage page = before;
  int changes = static_cast<int>(random() % 6);
  const uint8_t attributes[] = {0x07, 0x07, 0x07, 0x1F, 0x70, 0x0C, 0x01, 0x00, 0x9E, 0x30};
  for (int n = 0; n < changes; ++n) {
    int row = 1 + static_cast<int>(random() % 25), from = 1 + static_cast<int>(random() % 80);
    int to = std::min(80, from + static_cast<int>(random() % 50));
    uint8_t attribute = attributes[random() % 10];
    bool blank = random() % 3 == 0;
    for (int column = from; column <= to; ++column) {
      uint8_t ch = blank ? ' ' : static_cast<uint8_t>(random() % 256);
      page.Write(TextPage::Offset(column, row), ch);
      page.Write(TextPage::Offset(column, row) + 1, attribute);
    }
  }
  return page;
}

struct Display {
  ColourKind Colours;
  bool Monochrome, Utf8;
  int Width, Height;
};

TEST(FrameWriter, EveryFrameLeavesTheTerminalShowingThePage) {
  const Display displays[] = {
      {ColourKind::Sixteen, false, true, 80, 25}, {ColourKind::Sixteen, false, true, 100, 30},
      {ColourKind::Eight, false, false, 80, 24},  {ColourKind::None, false, true, 81, 24},
      {ColourKind::Sixteen, true, true, 80, 25},  {ColourKind::Eight, true, false, 90, 26},
  };
  for (const Display& d : displays) {
    SCOPED_TRACE(std::to_string(d.Width) + " x " + std::to_string(d.Height) + " kind " +
                 std::to_string(static_cast<int>(d.Colours)) + (d.Monochrome ? " monochrome" : "") + (d.Utf8 ? " UTF-8" : ""));
    LookTable looks = LooksFor(d.Colours, d.Monochrome);
    GlyphTable glyphs = GlyphsFor(d.Utf8, "``aaffggjjkkllmmnnooppqqrrssttuuvvwwxxyyzz{{||}}~~");
    TerminalDescription description = AnsiTerminal();
    if (d.Colours == ColourKind::None) description.Foreground = description.Background = "";
    if (d.Colours == ColourKind::Eight) {
      description.Colours = 8;
      description.Pairs = 64;
    }
    FrameWriter writer(description, glyphs);
    writer.SetLooks(looks);
    ModelTerminal terminal(d.Width, d.Height);
    std::mt19937 random(7);
    TextPage page;
    for (int frame = 0; frame < 300; ++frame) {
      SCOPED_TRACE("frame " + std::to_string(frame));
      page = RandomPage(random, page);
      if (frame % 50 == 49) writer.Invalidate();
      PageView view = ViewFor(page, looks, d.Width, d.Height);
      CursorView cursor;
      cursor.Column = 1 + static_cast<int>(random() % 80);
      cursor.Row = 1 + static_cast<int>(random() % 25);
      cursor.Visible = random() % 2 == 0;
      cursor.StartLine = random() % 2 ? 6 : 0;
      if (!view.Fits) {
        terminal.Feed(std::string(writer.Notice(SizeNotice(d.Width, d.Height))));
        EXPECT_FALSE(terminal.CursorVisible);
        continue;
      }
      terminal.Feed(std::string(writer.Frame(page, view, cursor, d.Width, d.Height)));
      ASSERT_EQ(terminal.Problem, "");
      ASSERT_EQ(ShownCells(terminal), Expected(page, view, looks, glyphs, d.Width, d.Height));
      int row = 0, column = 0;
      bool shown = CursorCell(cursor, view, row, column);
      ASSERT_EQ(terminal.CursorVisible, shown);
      if (shown) {
        EXPECT_EQ(terminal.Row, row);
        EXPECT_EQ(terminal.Column, column);
        EXPECT_EQ(terminal.CursorStyle, CursorStyleFor(cursor));
      }
      EXPECT_EQ(writer.Frame(page, view, cursor, d.Width, d.Height), "") << "a frame again with nothing changed";
    }
  }
}

class SmallFrames : public ::testing::Test {
 protected:
  SmallFrames() : writer_(AnsiTerminal(), GlyphsFor(true, "")) {
    looks_ = LooksFor(ColourKind::Sixteen, false);
    writer_.SetLooks(looks_);
    for (int row = 1; row <= 25; ++row)
      for (int column = 1; column <= 80; ++column) page_.Write(TextPage::Offset(column, row) + 1, 0x07);
    cursor_.Visible = false;
    Frame();
  }
  std::string Frame() {
    std::string frame(writer_.Frame(page_, ViewFor(page_, looks_, 80, 25), cursor_, 80, 25));
    terminal_.Feed(frame);
    EXPECT_EQ(terminal_.Problem, "");
    return frame;
  }
  void Put(int column, int row, uint8_t ch, uint8_t attribute = 0x07) {
    page_.Write(TextPage::Offset(column, row), ch);
    page_.Write(TextPage::Offset(column, row) + 1, attribute);
  }
  FrameWriter writer_;
  LookTable looks_;
  TextPage page_;
  CursorView cursor_;
  ModelTerminal terminal_{80, 25};
};

TEST_F(SmallFrames, OneChangedCellSendsAMoveAndTheCharacter) {
  Put(5, 3, 'X');
  EXPECT_EQ(Frame(), "\033[3;5HX");
  Put(6, 3, 'Y', 0x1F);
  EXPECT_EQ(Frame(), "\033[97m\033[44mY") << "the cursor already stands there";
  Put(20, 3, 'Z', 0x1F);
  EXPECT_EQ(Frame(), "\033[13CZ") << "a step right is shorter than a move";
}

TEST_F(SmallFrames, ARowOfBlanksIsErasedNotSent) {
  for (int column = 1; column <= 80; ++column) Put(column, 10, 'a');
  Frame();
  for (int column = 1; column <= 80; ++column) Put(column, 10, ' ');
  EXPECT_EQ(Frame(), "\033[10;1H\033[80X");
  for (int column = 1; column <= 80; ++column) Put(column, 11, 'a');
  Frame();
  for (int column = 1; column <= 80; ++column) Put(column, 11, column == 3 || column > 5 ? ' ' : 'b');
  EXPECT_EQ(Frame(), "\033[11;1Hbb bb\033[75X") << "a blank between words is sent, a long run erased";
}

TEST_F(SmallFrames, SynchronizedOutputWrapsEachFrameOnlyWhenSwitchedOn) {
  Put(1, 1, 'a');
  EXPECT_EQ(Frame(), "\033[1;1Ha");
  writer_.SetSynchronized(true);
  Put(1, 1, 'b');
  EXPECT_EQ(Frame(), "\033[?2026h\033[1;1Hb\033[?2026l");
  EXPECT_EQ(Frame(), "") << "nothing changed, nothing sent";
}

TEST_F(SmallFrames, TheCursorComesUpOnItsCellInItsShape) {
  cursor_ = CursorView{.Column = 7, .Row = 25, .Visible = true, .StartLine = 6, .EndLine = 7, .CellHeight = 8};
  Frame();
  EXPECT_EQ(terminal_.Row, 24);
  EXPECT_EQ(terminal_.Column, 6);
  EXPECT_TRUE(terminal_.CursorVisible);
  EXPECT_EQ(terminal_.CursorStyle, 3);
  cursor_.StartLine = 0;
  EXPECT_EQ(Frame(), "\033[1 q");
  EXPECT_EQ(writer_.CursorStyleSent(), 1);
  cursor_.Visible = false;
  EXPECT_EQ(Frame(), "\033[?25l");
}

// Writing the bottom-right cell would scroll a terminal that wraps at once: the cell is written one to the
// left and pushed into place by an inserted character, or left alone where the terminal cannot insert one.
TEST_F(SmallFrames, TheBottomRightCellNeverScrollsTheScreen) {
  for (int column = 1; column <= 80; ++column) Put(column, 25, static_cast<uint8_t>('a' + column % 26));
  for (bool inserts : {true, false}) {
    SCOPED_TRACE(inserts ? "with ich1" : "without");
    TerminalDescription ansi = AnsiTerminal();
    ansi.LateWrap = false;
    if (!inserts) ansi.InsertCharacter = "";
    FrameWriter writer(ansi, GlyphsFor(true, ""));
    writer.SetLooks(looks_);
    ModelTerminal terminal(80, 25);
    terminal.Feed(std::string(writer.Frame(page_, ViewFor(page_, looks_, 80, 25), cursor_, 80, 25)));
    EXPECT_EQ(terminal.Problem, "");
    EXPECT_FALSE(terminal.WroteLastCell);
    EXPECT_EQ(terminal.At(24, 78).Text, "b");
    EXPECT_EQ(terminal.At(24, 79).Text, inserts ? "c" : " ");
    // Only the last cell changed: it still goes the same way.
    Put(80, 25, 'Z');
    terminal.Feed(std::string(writer.Frame(page_, ViewFor(page_, looks_, 80, 25), cursor_, 80, 25)));
    EXPECT_FALSE(terminal.WroteLastCell);
    EXPECT_EQ(terminal.At(24, 78).Text, "b");
    EXPECT_EQ(terminal.At(24, 79).Text, inserts ? "Z" : " ");
    Put(80, 25, 'c');
    // A terminal one column wider has no such trouble.
    ModelTerminal wider(81, 25);
    FrameWriter writerWider(ansi, GlyphsFor(true, ""));
    writerWider.SetLooks(looks_);
    wider.Feed(std::string(writerWider.Frame(page_, ViewFor(page_, looks_, 81, 25), cursor_, 81, 25)));
    EXPECT_EQ(wider.At(24, 79).Text, "c");
  }
}

TEST(Glyphs, LinePiecesFromTheTerminalsSetElseAscii) {
  GlyphTable plain = GlyphsFor(false, "qqxx");
  EXPECT_EQ(plain[0xC4].Text, "q");  // ─
  EXPECT_TRUE(plain[0xC4].Alternate);
  EXPECT_EQ(plain[0xB3].Text, "x");  // │
  EXPECT_FALSE(plain[0xDA].Alternate) << "no upper left corner in this set";
  EXPECT_EQ(plain[0xDA].Text, std::string(1, code_page::NarrowFor(0xDA).Ascii));
  EXPECT_EQ(plain['A'].Text, "A");
  GlyphTable utf8 = GlyphsFor(true, "qqxx");
  EXPECT_EQ(utf8[0xC4].Text, "\u2500");
  EXPECT_FALSE(utf8[0xC4].Alternate);
  EXPECT_EQ(utf8[0x00].Text, " ");
}

// The half blocks of the bars where a type's set has no block (xterm, putty, alacritty): the line along the
// cell's edge, scan line 1 for the upper half and 9 for the lower, rather than a row of #.
TEST(Glyphs, HalfBlocksFallBackToTheLineAlongTheirEdge) {
  const struct {
    const char* Acsc;
    std::string Upper, Lower;
    bool Alternate;
  } Sets[] = {
      {"``aaffggiijjkkllmmnnooppqqrrssttuuvvwwxxyyzz{{||}}~~", "o", "s", true},  // xterm's
      {"00oossqq", "0", "0", true},                                              // a block, which wins
      {"qqxx", "#", "#", false},                                                 // neither
  };
  for (const auto& set : Sets) {
    SCOPED_TRACE(set.Acsc);
    GlyphTable glyphs = GlyphsFor(false, set.Acsc);
    EXPECT_EQ(glyphs[0xDF].Text, set.Upper);
    EXPECT_EQ(glyphs[0xDC].Text, set.Lower);
    EXPECT_EQ(glyphs[0xDF].Alternate, set.Alternate);
  }
}

// The reader's screen is entered before the first frame and again after a return from the shell: the full
// screen, the keypad's strings, and where the alternate set is switched with SO, enacs, without which
// such terminals draw the line pieces as letters.
// Entering, at start and back from the shell: the line drawing set designated, bracketed paste on (so that a
// paste is told from typed keys) and the wheel's arrows off; leaving, paste off again.
TEST(FrameWriter, EntersTheScreenWithTheLineDrawingSetDesignatedAndPasteAndWheelModes) {
  TerminalDescription screen = AnsiTerminal();
  screen.EnterFullScreen = "\033[?1049h";
  screen.KeypadOn = "\033[?1h\033=";
  screen.EnableAlternate = "\033(B\033)0";
  screen.Synchronize = "\033[?2026%?%p1%{1}%-%tl%eh%;";
  LookTable looks = LooksFor(ColourKind::Sixteen, false);
  TextPage page;
  page.Write(TextPage::Offset(1, 1), 0xC4);  // a line piece
  page.Write(TextPage::Offset(1, 1) + 1, 0x07);
  CursorView hidden{.Visible = false};
  for (bool utf8 : {false, true}) {
    SCOPED_TRACE(utf8 ? "UTF-8" : "line drawing through the alternate set");
    FrameWriter writer(screen, GlyphsFor(utf8, "qqxx"));
    writer.SetLooks(looks);
    std::string enter =
        std::string("\033[?1049h\033[?1h\033=") + (utf8 ? "" : "\033(B\033)0") + "\033[?2004h\033[?1007l\033[?2026h";
    auto frame = [&] { return std::string(writer.Frame(page, ViewFor(page, looks, 80, 25), hidden, 80, 25)); };
    EXPECT_EQ(frame().substr(0, enter.size()), enter);
    page.Write(TextPage::Offset(2, 1), 'x');
    EXPECT_EQ(frame().find("\033[?1049h"), std::string::npos) << "entered once";
    writer.Invalidate();  // a resize
    EXPECT_EQ(frame().find("\033[?1049h"), std::string::npos);
    writer.Invalidate(true);  // back from the shell
    EXPECT_EQ(frame().substr(0, enter.size()), enter);
    EXPECT_EQ(frame(), "") << "nothing changed";
    for (bool final : {false, true}) EXPECT_NE(writer.LeaveText(final).find("\033[?2004l"), std::string::npos);
  }
}

// Leaving for good: on a terminal with an alternate screen the reader's own screen is cleared there and then
// left, so the shell's screen comes back untouched; on one without, the only screen is cleared last.
TEST(FrameWriter, LeavesTheShellsScreenAsItWasWhereTheReaderHadOneOfItsOwn) {
  const std::string clear = "\033[H\033[2J", enter = "\033[?1049h", leave = "\033[?1049l";
  for (bool alternate : {true, false}) {
    SCOPED_TRACE(alternate ? "alternate screen" : "one screen only");
    TerminalDescription terminal = AnsiTerminal();
    if (alternate) {
      terminal.EnterFullScreen = enter;
      terminal.LeaveFullScreen = leave;
    }
    FrameWriter writer(terminal, GlyphsFor(true, ""));
    std::string final = writer.LeaveText(true);
    std::size_t cleared = final.find(clear);
    ASSERT_NE(cleared, std::string::npos) << "the reader's screen is cleared";
    if (alternate) {
      EXPECT_LT(cleared, final.find(leave));
      EXPECT_EQ(final.substr(final.size() - leave.size()), leave) << "nothing after the shell's screen is back";
    } else {
      EXPECT_EQ(final.substr(final.size() - clear.size() - 6), clear + "\033[?25h");
    }
    EXPECT_EQ(writer.LeaveText(false).find(clear), std::string::npos) << "a stop never clears";
  }
}

// Where the cursor cannot be hidden, a hidden cursor is parked at the end of the page's bottom row, never
// left where the last frame ended; a shown one stands on its cell.
TEST(FrameWriter, ParksACursorThatCannotBeHidden) {
  TerminalDescription vt100 = AnsiTerminal();
  vt100.HideCursor = "";
  FrameWriter writer(vt100, GlyphsFor(true, ""));
  LookTable looks = LooksFor(ColourKind::Sixteen, false);
  writer.SetLooks(looks);
  ModelTerminal terminal(80, 24);
  TextPage page;
  page.FillCells(0, ' ', 0x07, TextPage::Size / 2);
  const struct {
    const char* Name;
    CursorView Cursor;
    int Row, Column;
  } cases[] = {
      {"hidden on the page", {.Column = 62, .Row = 22, .Visible = false}, 23, 79},
      {"shown", {.Column = 5, .Row = 3, .Visible = true}, 2, 4},
      {"hidden off the page", {.Column = 81, .Row = 26, .Visible = false}, 23, 79},
      {"hidden on the row a 24-row terminal leaves out", {.Column = 10, .Row = 24, .Visible = false}, 23, 79},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    page.Write(TextPage::Offset(70, 10), static_cast<uint8_t>('a' + c.Column % 26));  // a frame that ends elsewhere
    terminal.Feed(std::string(writer.Frame(page, ViewFor(page, looks, 80, 24), c.Cursor, 80, 24)));
    EXPECT_EQ(terminal.Row, c.Row);
    EXPECT_EQ(terminal.Column, c.Column);
    EXPECT_TRUE(terminal.CursorVisible);
  }
}

// Capabilities come from files anyone may point TERMINFO at: one that asks for a string where a number is
// due is treated as absent, and the frames go on without it.
TEST(FrameWriter, LeavesOutCapabilitiesThatTakeStrings) {
  TerminalDescription hostile = AnsiTerminal();
  hostile.Foreground = "\033[%p1%sm";
  hostile.CursorRight = "\033[%p1%sC";
  hostile.CursorStyle = "\033[%p1%s q";
  EXPECT_EQ(ColoursOf(hostile), ColourKind::None);
  FrameWriter writer(hostile, GlyphsFor(true, ""));
  LookTable looks = LooksFor(ColoursOf(hostile), false);
  writer.SetLooks(looks);
  TextPage page;
  page.FillCells(0, ' ', 0x07, TextPage::Size / 2);
  page.Write(TextPage::Offset(1, 1), 'a');
  page.Write(TextPage::Offset(9, 1), 'b');
  ModelTerminal terminal(80, 25);
  std::string frame(writer.Frame(page, ViewFor(page, looks, 80, 25), CursorView{.Column = 3, .Row = 3}, 80, 25));
  terminal.Feed(frame);
  EXPECT_EQ(frame.find("%"), std::string::npos);
  EXPECT_EQ(terminal.At(0, 8).Text, "b");
  EXPECT_EQ(writer.CursorStyleSent(), -1) << "no shape sent without a usable Ss";
}

// One black for the whole page on an 8-colour terminal: 07h too is sent in explicit colours, so that a light
// default background never shows between the page's blacks.
TEST(FrameWriter, SendsEveryAttributeInExplicitColoursOnEightColours) {
  TerminalDescription xterm = AnsiTerminal();
  xterm.Colours = 8;
  xterm.Pairs = 64;
  LookTable looks = LooksFor(ColoursOf(xterm), false);
  FrameWriter writer(xterm, GlyphsFor(true, ""));
  writer.SetLooks(looks);
  TextPage page;
  page.FillCells(0, ' ', 0x07, TextPage::Size / 2);
  page.Write(TextPage::Offset(1, 2), 'a');
  page.Write(TextPage::Offset(1, 2) + 1, 0x1F);
  page.Write(TextPage::Offset(2, 2), 'b');
  ModelTerminal terminal(80, 25);
  terminal.Feed(std::string(writer.Frame(page, ViewFor(page, looks, 80, 25), CursorView{.Visible = false}, 80, 25)));
  for (int column : {0, 1, 40, 79}) {
    SCOPED_TRACE(column);
    EXPECT_EQ(terminal.At(0, column).Look.Background, 0);
    EXPECT_EQ(terminal.At(24, column).Look.Background, 0);
  }
  EXPECT_EQ(terminal.At(1, 1).Look.Background, 0);
  EXPECT_EQ(terminal.At(1, 0).Look.Background, 4);
}

}  // namespace
