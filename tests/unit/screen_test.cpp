// The text screen on every display profile: detection, the cursor, cell writing and borders,
// the retrace wait, saved areas and panels. Screens are compared as rows of text.
#include <gtest/gtest.h>

#include "screen/text_screen.h"
#include "test_host.h"

namespace {

// Runs the text screen on simulated display adapters and checks the resulting page bytes,
// attributes, BIOS calls, cursor shape and heap use. Detection comes first in these tests, because
// it sets the video segment and the snow flag that later writes depend on; panel and cursor tests
// also start the panel stack. A copy of the page taken beforehand, or the page of another adapter,
// often serves as the expected result. The helper here keeps a VGA and changes just the
// combination code it answers with, so detection can be tried on codes no stock profile gives.
DisplayProfile WithCombination(uint8_t code) {
  DisplayProfile p = profiles::Vga();
  p.CombinationCode = code;
  return p;
}

TEST(DisplayAdapter, DetectionOnEveryProfileAndOddAnswers) {
  DisplayProfile egaMono = profiles::Ega();
  egaMono.EgaDisplayMode = 1;
  // Bit 4 alone is set, so the adapter must still count as colour.
  DisplayProfile cgaFortyColumns = profiles::Cga();
  cgaFortyColumns.Equipment = 0x0010;  // bits 4-5 = 01b: only both set means monochrome
  DisplayProfile vgaMode2 = profiles::Vga();
  // Mode 2 turns the colour answer off although the display kind stays 8.
  vgaMode2.VideoMode = 2;
  DisplayProfile mdaOnly = profiles::Mono();
  struct Case {
    const char* name;
    DisplayProfile profile;
    uint16_t segment;
    bool avoidSnow;
    uint8_t kind;
    bool colour;
  };
  // Snow avoidance is expected just for the two machines built from the CGA profile; code 02h on a
  // VGA gives the same kind, 2, without it. Segment B000h goes with the mono profile alone, so
  // codes 01h, 05h and 07h report no colour yet keep B800h. Code FFh falls back to kind 2, while
  // 00h stays 0.
  const Case cases[] = {
      {"vga", profiles::Vga(), 0xB800, false, 8, true},
      {"ega", profiles::Ega(), 0xB800, false, 6, true},
      {"mcga", profiles::Mcga(), 0xB800, false, 4, true},
      {"cga", profiles::Cga(), 0xB800, true, 2, true},
      {"mono", mdaOnly, 0xB000, false, 1, false},
      {"code 0Bh", WithCombination(0x0B), 0xB800, false, 3, false},
      {"code 0Ah", WithCombination(0x0A), 0xB800, false, 4, true},
      {"code 0Ch", WithCombination(0x0C), 0xB800, false, 4, true},
      {"code 02h", WithCombination(0x02), 0xB800, false, 2, true},
      {"code 06h", WithCombination(0x06), 0xB800, false, 2, true},
      {"code FFh", WithCombination(0xFF), 0xB800, false, 2, true},
      {"code 00h", WithCombination(0x00), 0xB800, false, 0, true},
      {"code 07h", WithCombination(0x07), 0xB800, false, 7, false},
      {"ega with mono display", egaMono, 0xB800, false, 5, false},
      {"no ega, equipment 01b", cgaFortyColumns, 0xB800, true, 2, true},
      {"code 01h", WithCombination(0x01), 0xB800, false, 1, false},
      {"code 04h", WithCombination(0x04), 0xB800, false, 6, true},
      {"code 05h", WithCombination(0x05), 0xB800, false, 5, false},
      {"vga in mode 2", vgaMode2, 0xB800, false, 8, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TestMachine m(c.profile);
    TextScreen& screen = m.program.screen;
    screen.DetectScreen();
    EXPECT_EQ(screen.VideoSegment, c.segment);
    EXPECT_EQ(screen.AvoidSnow, c.avoidSnow);
    EXPECT_EQ(screen.DisplayKind(), c.kind);
    EXPECT_EQ(screen.IsColourDisplay(), c.colour);
  }
}

TEST(DisplayAdapter, ProbesComeInOrderCarryingRegistersAndTheFirstAnswerDecides) {
  TestMachine cga(profiles::Cga());
  std::vector<Registers> calls;
  cga.pc.VideoCalls = &calls;
  cga.program.screen.DetectScreen();
  // A CGA answers none of the three probes, so this profile shows the whole sequence: the mode
  // question and then each probe in turn.
  ASSERT_EQ(calls.size(), 4u);
  EXPECT_EQ(calls[0].ah(), 0x0F);
  EXPECT_EQ(calls[1].ax, 0x1C00);
  EXPECT_EQ(calls[1].cx, 0x0007);
  EXPECT_EQ(calls[2].ax, 0x1200);
  EXPECT_EQ(calls[2].bl(), 0x32);
  EXPECT_EQ(calls[2].cx, 0x0007);  // left by the first probe
  EXPECT_EQ(calls[3].ah(), 0x12);
  EXPECT_EQ(calls[3].bl(), 0x10);
  // This probe loads CX afresh, unlike the one before it, which still carries 0007h.
  EXPECT_EQ(calls[3].cx, 0xFFFF);

  // The mode question, then probes until one answers; mode 7 asks nothing more.
  const std::pair<DisplayProfile, std::size_t> counts[] = {
      {profiles::Vga(), 2}, {profiles::Mcga(), 3}, {profiles::Ega(), 4}, {profiles::Mono(), 1}};
  for (const auto& [profile, count] : counts) {
    SCOPED_TRACE(profile.Name);
    TestMachine m(profile);
    // The list is shared by all the machines, so it must be emptied or the counts would add up.
    calls.clear();
    m.pc.VideoCalls = &calls;
    m.program.screen.DetectScreen();
    EXPECT_EQ(calls.size(), count);
  }
}

TEST(Cursor, PositionShapeAndHiding) {
  TestMachine m;
  TextScreen& s = m.program.screen;
  s.DetectScreen();
  s.StartPanels();
  s.MoveCursor(10, 5);
  // Column 81 and row 0 are off the 80 by 25 screen; both moves are ignored whole, so the cursor
  // stays at 10, 5.
  s.MoveCursor(81, 5);
  s.MoveCursor(10, 0);
  EXPECT_EQ(s.CursorColumn(), 10);
  EXPECT_EQ(s.CursorRow(), 5);

  s.HideCursor();
  // Bit 5 of the start line, 20h in the high byte, is what switches the cursor off.
  EXPECT_EQ(m.pc.CursorShape, 0x2000);
  uint8_t c, r, start, end;
  s.ReadCursor(c, r, start, end);
  EXPECT_EQ(std::vector<int>({c, r, start, end}), std::vector<int>({10, 5, 0, 0}));
  s.SetCursorShape(start, end);
  EXPECT_EQ(m.pc.CursorShape, 0x2000);  // still hidden

  s.ShowCursor();
  // The high byte is the first scan line and the low byte the last, here 6 and 7.
  EXPECT_EQ(m.pc.CursorShape, 0x0607);
  s.SetCursorPosition(3, 25);
  EXPECT_EQ(s.CursorColumn(), 3);
  EXPECT_EQ(s.CursorRow(), 25);

  TestMachine mono(profiles::Mono());
  mono.program.screen.DetectScreen();
  mono.program.screen.StartPanels();
  uint8_t monoStart, monoEnd;
  mono.program.screen.ReadCursor(c, r, monoStart, monoEnd);
  EXPECT_EQ(std::vector<int>({monoStart, monoEnd}), std::vector<int>({11, 12}));  // the BIOS's start-up shape 0B0Ch
  mono.program.screen.ShowCursor();
  EXPECT_EQ(mono.pc.CursorShape, 0x0C0D);
}

// Gives each test its own machine, already detected and with an empty panel stack, so neither page
// contents nor heap use carry over between tests.
class CellWriting : public ::testing::Test {
 protected:
  CellWriting() {
    screen.DetectScreen();
    screen.StartPanels();
  }
  // Must stay above the reference below: members are initialised in declaration order, and the
  // reference points into this object.
  TestMachine m;
  TextScreen& screen = m.program.screen;
};

// The foreground sits in the low four bits and the background in the high four. Background 16
// shifts out of the byte and leaves 0, hence 01h. A repeat count above 80 gives a single
// character, not a string cut to 80.
TEST_F(CellWriting, MakeAttrAndRepeatChar) {
  EXPECT_EQ(TextScreen::MakeAttr(7, 0), 0x07);
  EXPECT_EQ(TextScreen::MakeAttr(0, 7), 0x70);
  EXPECT_EQ(TextScreen::MakeAttr(14, 8), 0x8E);
  EXPECT_EQ(TextScreen::MakeAttr(1, 16), 0x01);
  const std::pair<int, std::size_t> repeats[] = {{0, 0}, {1, 1}, {80, 80}, {81, 1}, {255, 1}};
  for (auto [count, length] : repeats)
    EXPECT_EQ(TextScreen::RepeatChar(static_cast<uint8_t>(count), '*').Length(), length) << count;
}

TEST_F(CellWriting, RunsWrapToTheNextRowAndKeepTheOtherByte) {
  // Columns 79 and 80 take "ab", and "cd" goes on at the start of row 4.
  screen.PutText(79, 3, 0x1F, "abcd");
  EXPECT_EQ(m.Text(79, 3, 2), "ab");
  EXPECT_EQ(m.Text(1, 4, 2), "cd");
  EXPECT_EQ(m.Attr(2, 4), 0x1F);
  // Three cells reach just column 1 of row 4, so column 2 keeps its 1Fh.
  screen.PaintCells(79, 3, 0x4E, 3);
  EXPECT_EQ(m.Text(79, 3, 2), "ab");
  EXPECT_EQ(m.Attr(1, 4), 0x4E);
  EXPECT_EQ(m.Attr(2, 4), 0x1F);
  screen.PutChars(79, 3, "XY");
  EXPECT_EQ(m.Text(79, 3, 2), "XY");
  // PutChars leaves the colour from the painting above, as PaintCells left the letters.
  EXPECT_EQ(m.Attr(79, 3), 0x4E);
  TextPage before = m.pc.Page();
  screen.PutText(79, 25, 0x07, "past the end");  // dropped past the page, nothing else touched
  EXPECT_EQ(m.Text(79, 25, 2), "pa");
  // Compares each byte ahead of the written cell, so text that wrapped round to the top of the
  // page would be found.
  for (std::size_t offset = 0; offset < TextPage::Offset(79, 25); ++offset)
    ASSERT_EQ(m.pc.Page().Read(offset), before.Read(offset)) << offset;
}

TEST_F(CellWriting, ColouredAndCentredText) {
  screen.PutColoured(1, 2, 15, 1, std::string(100, 'x'));
  EXPECT_EQ(m.Row(2), std::string(80, 'x'));
  EXPECT_EQ(m.Row(3)[0], ' ');  // the 81st cell would be the next row's first: not written
  struct Case {
    int left, right;
    std::size_t length;
    int start;
  };
  // Half the spare width, rounded down, goes on the left: 80 - 5 = 75 gives 37 blanks and column
  // 38, and 10 - 9 = 1 gives none. Text longer than the range starts at its left edge and is not
  // cut: the 12 characters run on to column 12, past the right edge at 10.
  const Case cases[] = {{1, 80, 5, 38}, {1, 80, 80, 1}, {1, 10, 8, 2}, {1, 10, 9, 1}, {1, 10, 12, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.length) + " between " + std::to_string(c.left) + " and " + std::to_string(c.right));
    // Refilling the row removes the marks of the previous case, which would upset both searches.
    screen.FillArea(1, 10, 80, 10, 7, 0, '.');
    screen.PutCentred(static_cast<uint8_t>(c.left), static_cast<uint8_t>(c.right), 10, 0, 7, std::string(c.length, '#'));
    std::string row = m.Row(10);
    EXPECT_EQ(row.find('#'), static_cast<std::size_t>(c.start - 1));
    EXPECT_EQ(row.rfind('#'), static_cast<std::size_t>(c.start - 1 + c.length - 1));
    EXPECT_EQ(m.Attr(c.start, 10), 0x70);
  }
}

TEST_F(CellWriting, BlankAreaClipsOnlyTheRightEdge) {
  screen.FillArea(1, 5, 80, 6, 7, 0, '.');
  // Columns 70 to 80 make 11 blanks. Without the clip, the ten cells beyond the edge would wrap
  // into row 6, which is why that row is checked too.
  screen.BlankArea(70, 5, 90, 5, 15, 1);
  EXPECT_EQ(m.Row(5), std::string(69, '.') + std::string(11, ' '));
  EXPECT_EQ(m.Attr(80, 5), 0x1F);
  EXPECT_EQ(m.Row(6), std::string(80, '.'));
}

TEST_F(CellWriting, BordersInEveryStyle) {
  struct Case {
    int style;
    std::string top, middle, bottom;
  };
  // Styles 1 to 4 pick line-drawing sets and 0 draws blanks. The other two numbers serve as the
  // border character itself: 177 is B1h.
  const Case cases[] = {
      {1, "\xDA\xC4\xBF", "\xB3.\xB3", "\xC0\xC4\xD9"},
      {2, "\xC9\xCD\xBB", "\xBA.\xBA", "\xC8\xCD\xBC"},
      {3, "\xD6\xC4\xB7", "\xBA.\xBA", "\xD3\xC4\xBD"},
      {4, "\xD5\xCD\xB8", "\xB3.\xB3", "\xD4\xCD\xBE"},
      {0, "   ", " . ", "   "},
      {7, "\x07\x07\x07", "\x07.\x07", "\x07\x07\x07"},
      {177, "\xB1\xB1\xB1", "\xB1.\xB1", "\xB1\xB1\xB1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("style " + std::to_string(c.style));
    screen.FillArea(1, 1, 80, 3, 7, 0, '.');
    screen.DrawFrame(1, 1, 3, 3, 14, 1, static_cast<int16_t>(c.style));
    EXPECT_EQ(m.Text(1, 1, 3), c.top);
    EXPECT_EQ(m.Text(1, 2, 3), c.middle);
    EXPECT_EQ(m.Text(1, 3, 3), c.bottom);
    EXPECT_EQ(m.Attr(1, 1), 0x1E);
    EXPECT_EQ(m.Attr(2, 2), 0x07);  // the inside is untouched
  }
  screen.FillArea(1, 1, 80, 3, 7, 0, '.');
  screen.DrawFrame(5, 1, 6, 3, 7, 0, 1);  // two columns wide: corners and edges only
  EXPECT_EQ(m.Text(4, 1, 4), ".\xDA\xBF.");
  EXPECT_EQ(m.Text(4, 2, 4), ".\xB3\xB3.");
}

TEST_F(CellWriting, FramedAreaStandsOneColumnInside) {
  screen.FillArea(1, 1, 80, 25, 7, 0, '.');
  // The area spans columns 10 to 30, but the frame runs from 11 to 29, leaving a blank margin in
  // the panel's colour on each side. That gives 17 edge characters between the corners.
  screen.FramedArea(10, 5, 30, 9, 15, 1, 2);
  EXPECT_EQ(m.Text(9, 5, 23), ". \xC9" + std::string(17, '\xCD') + "\xBB .");
  EXPECT_EQ(m.Text(9, 7, 23), ". \xBA" + std::string(17, ' ') + "\xBA .");
  EXPECT_EQ(m.Text(9, 9, 23), ". \xC8" + std::string(17, '\xCD') + "\xBC .");
  for (int row = 5; row <= 9; ++row) {
    EXPECT_EQ(m.Attr(10, row), 0x1F);
    EXPECT_EQ(m.Attr(30, row), 0x1F);
  }
}

TEST(Retrace, WaitsOncePerCellOnCgaAndNeverOnVga) {
  for (bool cga : {true, false}) {
    SCOPED_TRACE(cga ? "cga" : "vga");
    TestMachine m(cga ? profiles::Cga() : profiles::Vga());
    TextScreen& screen = m.program.screen;
    screen.DetectScreen();
    // Detection has already used the machine, so the counters are read first and just the
    // differences are judged.
    unsigned long readsBefore = m.pc.StatusPortReads(), cliBefore = m.pc.InterruptsDisabledCount();
    screen.PutText(1, 1, 0x07, "abcdefghij");
    unsigned long reads = m.pc.StatusPortReads() - readsBefore;
    unsigned long waits = m.pc.InterruptsDisabledCount() - cliBefore;
    if (cga) {
      // Interrupts go off once for each cell's wait, so ten characters make ten waits, and each
      // must be matched by switching them on again.
      EXPECT_EQ(waits, 10u);
      EXPECT_EQ(m.pc.InterruptsEnabledCount(), m.pc.InterruptsDisabledCount());
      // Reads on a fresh PC follow the port's fixed pattern (retrace on two reads in five): the first cell
      // takes four reads, each later one five.
      EXPECT_EQ(reads, 4u + 9u * 5u);
    } else {
      EXPECT_EQ(reads, 0u);
      EXPECT_EQ(waits, 0u);
    }
    EXPECT_EQ(m.Text(1, 1, 10), "abcdefghij");
  }
}

TEST(Areas, SaveAndRestoreBringBackCellsExactly) {
  for (bool cga : {false, true}) {
    SCOPED_TRACE(cga ? "cga" : "vga");
    TestMachine m(cga ? profiles::Cga() : profiles::Vga());
    TextScreen& screen = m.program.screen;
    screen.DetectScreen();
    screen.PutText(4, 2, 0x1F, "abc");
    screen.PutText(4, 3, 0x2E, "def");
    // Three columns by two rows at two bytes a cell need exactly 12 bytes.
    uint8_t buffer[12];
    screen.SaveArea(4, 2, 6, 3, buffer);
    // Cells are stored row by row, character before attribute. The literal is split because a
    // hexadecimal escape takes in every hex digit that follows, so the letter b after 1F would
    // become part of the number.
    EXPECT_EQ(std::string(buffer, buffer + 12),
              "a\x1F"
              "b\x1F"
              "c\x1F"
              "d\x2E"
              "e\x2E"
              "f\x2E");
    // Wipes the whole screen so that the letters below can have come from nowhere but the buffer.
    screen.FillArea(1, 1, 80, 25, 7, 0, ' ');
    screen.RestoreArea(4, 2, 6, 3, buffer);
    EXPECT_EQ(m.Text(3, 2, 5), " abc ");
    EXPECT_EQ(m.Attr(6, 3), 0x2E);
    uint8_t attr = 0;
    EXPECT_EQ(screen.ReadCell(5, 2, attr), 'b');
    EXPECT_EQ(attr, 0x1F);
  }
}

// The CGA writes the page a cell at a time between retraces, the others in runs: over a page of every
// character and attribute, each writing routine leaves both pages alike.
TEST(CellWritingOnTheCga, LeavesThePageAsTheOtherAdaptersDo) {
  struct Case {
    const char* name;
    void (*write)(TextScreen&);
  };
  const Case cases[] = {
      {"a fill of the whole screen", [](TextScreen& s) { s.FillArea(1, 1, 80, 25, 7, 0, ' '); }},
      {"a fill of the entry rows", [](TextScreen& s) { s.FillArea(1, 2, 80, 24, 14, 1, '.'); }},
      {"a fill of a box", [](TextScreen& s) { s.FillArea(20, 5, 61, 22, 15, 1, 0xB1); }},
      {"one cell", [](TextScreen& s) { s.FillArea(80, 25, 80, 25, 0, 7, 'x'); }},
      {"a painted area", [](TextScreen& s) { s.PaintArea(3, 3, 80, 9, 12, 4); }},
      {"text", [](TextScreen& s) { s.PutText(75, 10, 0x1E, "at the edge"); }},
      {"characters alone", [](TextScreen& s) { s.PutChars(1, 12, std::string(80, 'c')); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<TextPage> pages;
    for (const DisplayProfile& profile : {profiles::Vga(), profiles::Cga()}) {
      TestMachine m(profile);
      m.program.screen.DetectScreen();
      // Neighbouring cells differ, and adding the row number shifts the pattern from row to row,
      // so a byte wrongly written or skipped shows up. Offset 160, for example, gets 1120 + 1 =
      // 1121, which is 97 in a byte.
      for (std::size_t i = 0; i < TextPage::Size; ++i) m.pc.Page().Write(i, static_cast<uint8_t>(i * 7 + i / 160));
      c.write(m.program.screen);
      // Keeps a copy, since the machine is destroyed at the end of each pass.
      pages.push_back(m.pc.Page());
    }
    EXPECT_EQ(pages[1].Bytes(), pages[0].Bytes());
  }
}

// Adds nothing to the fixture; it just groups the panel tests under a name of their own.
class Panels : public CellWriting {};

TEST_F(Panels, InformationPanelGeometryAndRestore) {
  screen.FillArea(1, 1, 80, 25, 7, 0, '.');
  // A row in another colour lies under the panel, so closing it must bring back attributes as well
  // as characters.
  screen.PutText(1, 10, 0x4E, std::string(80, 'e'));
  TextPage before = m.pc.Page();
  screen.OpenPanel(8, 6, 72, 21, 15, 1, 1);
  // The heap holds one record plus the covered cells: 65 columns by 16 rows at two bytes each,
  // 2,080 bytes.
  EXPECT_EQ(m.pc.Heap().Used(), TextScreen::PanelRecordSize + 65 * 16 * 2);
  EXPECT_EQ(m.Text(7, 6, 67), ". \xDA" + std::string(61, '\xC4') + "\xBF .");
  EXPECT_EQ(m.Text(7, 21, 67), ". \xC0" + std::string(61, '\xC4') + "\xD9 .");
  EXPECT_EQ(m.Text(7, 12, 67), ". \xB3" + std::string(61, ' ') + "\xB3 .");
  EXPECT_EQ(m.Attr(8, 10), 0x1F);
  screen.ClosePanel();
  EXPECT_EQ(m.pc.Page().Bytes(), before.Bytes());
  EXPECT_EQ(m.pc.Heap().Used(), 0u);
}

TEST_F(Panels, ShadowedPanelSavesTheWidenedArea) {
  screen.FillArea(1, 1, 80, 25, 7, 0, 's');
  TextPage before = m.pc.Page();
  screen.OpenPanel(10, 5, 30, 10, 15, 1, 6);
  // The shadow adds a column on the left and a row below, so columns 9 to 30 and rows 5 to 11 are
  // saved: 22 by 7 cells.
  EXPECT_EQ(m.pc.Heap().Used(), TextScreen::PanelRecordSize + 22 * 7 * 2);
  EXPECT_EQ(m.Text(11, 5, 19), "\xDA" + std::string(17, '\xC4') + "\xBF");
  for (int row = 6; row <= 11; ++row) {
    EXPECT_EQ(m.Text(9, row, 1), "s");
    // The shadow changes just the attribute, and the covered letter stays readable. It begins one
    // row below the top and stops one column short of the right edge, as the checks on 9, 5 and
    // 30, 11 show.
    EXPECT_EQ(m.Attr(9, row), 0x03) << row;
  }
  EXPECT_EQ(m.Attr(9, 5), 0x07);
  for (int column = 10; column <= 29; ++column) EXPECT_EQ(m.Attr(column, 11), 0x03) << column;
  EXPECT_EQ(m.Attr(30, 11), 0x07);
  screen.ClosePanel();
  EXPECT_EQ(m.pc.Page().Bytes(), before.Bytes());

  screen.OpenPanel(1, 5, 30, 10, 15, 1, 6);  // no room for a shadow at column 1
  // Without the shadow the saved area is the plain 30 by 6 cells, yet the frame is still drawn.
  EXPECT_EQ(m.pc.Heap().Used(), TextScreen::PanelRecordSize + 30 * 6 * 2);
  EXPECT_EQ(m.Text(2, 5, 1), "\xDA");
  EXPECT_EQ(m.Attr(1, 11), 0x07);
  screen.ClosePanel();
}

TEST_F(Panels, NestCursorComesBackAndClosingNoneDoesNothing) {
  screen.FillArea(1, 1, 80, 25, 7, 0, '.');
  TextPage before = m.pc.Page();
  // With no panel open this must return without touching the page.
  screen.ClosePanel();
  EXPECT_EQ(m.pc.Page().Bytes(), before.Bytes());

  screen.MoveCursor(5, 25);
  screen.ShowCursor();
  // Opening a panel records the cursor as well as the cells: here visible at 5, 25, and for the
  // second panel hidden at 1, 1. Closing them in reverse order must bring back each state in turn.
  screen.OpenPanel(5, 5, 40, 15, 15, 1, 2);
  screen.HideCursor();
  screen.MoveCursor(1, 1);
  TextPage middle = m.pc.Page();
  screen.OpenPanel(20, 10, 60, 20, 14, 4, 1);
  screen.MoveCursor(30, 12);
  screen.ClosePanel();
  EXPECT_EQ(m.pc.Page().Bytes(), middle.Bytes());
  EXPECT_EQ(m.pc.CursorShape, 0x2000);
  EXPECT_EQ(screen.CursorColumn(), 1);
  screen.ClosePanel();
  EXPECT_EQ(m.pc.Page().Bytes(), before.Bytes());
  EXPECT_EQ(m.pc.CursorShape, 0x0607);
  EXPECT_EQ(screen.CursorColumn(), 5);
  EXPECT_EQ(screen.CursorRow(), 25);
  EXPECT_EQ(screen.PanelDepth, 0);
}

// The stack holds ten panels: each of ten nested ones gives back the screen it covered.
TEST_F(Panels, TenNestedPanelsEachGiveBackTheirScreen) {
  screen.FillArea(1, 1, 80, 25, 7, 0, '.');
  std::vector<TextPage> under;
  for (int i = 0; i < 10; ++i) {
    under.push_back(m.pc.Page());
    // Each panel moves three columns right and one row down and overlaps the one before, with a
    // different background, so giving back the wrong saved area would show.
    screen.OpenPanel(static_cast<int16_t>(2 + 3 * i), static_cast<int16_t>(2 + i), static_cast<int16_t>(12 + 3 * i),
                     static_cast<int16_t>(6 + i), 15, static_cast<uint8_t>(i % 8), 1);
  }
  EXPECT_EQ(screen.PanelDepth, 10);
  for (int i = 9; i >= 0; --i) {
    SCOPED_TRACE(i + 1);
    screen.ClosePanel();
    EXPECT_EQ(m.pc.Page().Bytes(), under[static_cast<std::size_t>(i)].Bytes());
  }
  EXPECT_EQ(screen.PanelDepth, 0);
  EXPECT_EQ(m.pc.Heap().Used(), 0u);
}

TEST_F(Panels, RunningOutOfPanelMemoryEndsWithCode203) {
  // A full screen needs 80 * 25 * 2 = 4,000 bytes, so the third request must throw. The depth is
  // already 3 by then, because the panel is counted before its cells are allocated.
  try {
    for (int i = 0; i < 3; ++i) screen.OpenPanel(1, 1, 80, 25, 7, 0, 0);  // 4,000 bytes each
    FAIL() << "the third full-screen panel fitted";
  } catch (const ProgramEnded& end) {
    EXPECT_EQ(end.ExitCode, 203);
    EXPECT_EQ(end.Message, "Heap overflow");
    // Two panels and the third's record fitted the 10,000 bytes; the third's cells did not.
    EXPECT_EQ(screen.PanelDepth, 3);
    EXPECT_EQ(m.pc.Heap().Used(), 2 * (4000 + TextScreen::PanelRecordSize) + TextScreen::PanelRecordSize);
  }
}

}  // namespace
