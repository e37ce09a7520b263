// The front end's rules that need no terminal: how attributes look on each kind of display, where the page
// and the cursor stand, and the size notice.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/cell_look.h"
#include "host/page_view.h"
#include "host/size_notice.h"

namespace {

// The attribute byte holds the foreground in bits 0-3, the background in bits 4-6 and blink in bit
// 7. A field left out of Expected keeps its default and is still compared through Describe.
struct LookCase {
  uint8_t Attribute;
  ColourKind Colours;
  bool Monochrome;
  CellLook Expected;
};

// Puts a look into words so that a failed comparison prints both looks in full. The two colours
// are always written and a flag only when set, so equal texts mean that all seven fields agree:
// 0x1F on 16 colours gives "fg 15 bg 4".
std::string Describe(const CellLook& l) {
  return "fg " + std::to_string(l.Foreground) + " bg " + std::to_string(l.Background) + (l.Bold ? " bold" : "") +
         (l.Underline ? " underline" : "") + (l.Reverse ? " reverse" : "") + (l.Blink ? " blink" : "") +
         (l.Blank ? " blank" : "");
}

TEST(CellLook, EachDisplayKindShowsAttributesAsThePcWould) {
  using enum ColourKind;
  // Take 0x4E on 16 colours: background 4 becomes terminal colour 1, and foreground 14 is colour 6
  // plus the bright 8, so 6 becomes 3 and 3 + 8 gives 11. On 8 colours there is no 8-15, so 0x8C
  // gives foreground 1 with bold, and its top bit gives blink.
  const LookCase cases[] = {
      // 16 colours: the PC's blue/red and cyan/brown swapped into the terminal's order, bright as 8-15.
      {0x07, Sixteen, false, {.Foreground = 7, .Background = 0}},
      {0x1F, Sixteen, false, {.Foreground = 15, .Background = 4}},
      {0x4E, Sixteen, false, {.Foreground = 11, .Background = 1}},
      {0x31, Sixteen, false, {.Foreground = 4, .Background = 6}},
      {0x9E, Sixteen, false, {.Foreground = 11, .Background = 4, .Blink = true}},
      {0x08, Sixteen, false, {.Foreground = 8, .Background = 0}},
      // 8 colours: bright through bold; light grey on black too in explicit colours, one black for the page.
      {0x07, Eight, false, {.Foreground = 7, .Background = 0}},
      {0x0F, Eight, false, {.Foreground = 7, .Background = 0, .Bold = true}},
      {0x1F, Eight, false, {.Foreground = 7, .Background = 4, .Bold = true}},
      {0x17, Eight, false, {.Foreground = 7, .Background = 4}},
      {0x70, Eight, false, {.Foreground = 0, .Background = 7}},
      {0x03, Eight, false, {.Foreground = 6, .Background = 0}},
      {0x8C, Eight, false, {.Foreground = 1, .Background = 0, .Bold = true, .Blink = true}},
      // No colours: a coloured background reversed, colour on itself blank.
      {0x07, None, false, {}},
      {0x1F, None, false, {.Bold = true, .Reverse = true}},
      {0x0F, None, false, {.Bold = true}},
      {0x11, None, false, {.Blank = true}},
      {0x77, None, false, {.Blank = true}},
      {0x87, None, false, {.Blink = true}},
      // The monochrome profile, whatever the terminal has: blank, underline, reverse, each possibly bright.
      {0x00, Sixteen, true, {.Blank = true}},
      {0x08, Eight, true, {.Blank = true}},
      {0x80, None, true, {.Blank = true}},
      {0x07, Sixteen, true, {}},
      {0x01, Sixteen, true, {.Underline = true}},
      {0x09, None, true, {.Bold = true, .Underline = true}},
      {0x70, Eight, true, {.Reverse = true}},
      {0xF0, Sixteen, true, {.Reverse = true, .Blink = true}},
      {0x0F, Sixteen, true, {.Bold = true}},
      {0x17, Sixteen, true, {}},
      {0x71, Sixteen, true, {.Underline = true}},
  };
  for (const LookCase& c : cases) {
    SCOPED_TRACE("attribute " + std::to_string(c.Attribute) + " kind " + std::to_string(static_cast<int>(c.Colours)) +
                 (c.Monochrome ? " monochrome" : ""));
    CellLook look = LookOf(c.Attribute, c.Colours, c.Monochrome);
    EXPECT_EQ(Describe(look), Describe(c.Expected));
  }
}

TEST(CellLook, TheTableHoldsEveryAttributesLook) {
  LookTable looks = LooksFor(ColourKind::Sixteen, false);
  // The counter is an int because a uint8_t would wrap from 255 to 0 and the loop would not end.
  // LookOf, checked case by case above, serves as the reference that the table must match at each
  // index.
  for (int a = 0; a < 256; ++a) ASSERT_EQ(looks[a], LookOf(static_cast<uint8_t>(a), ColourKind::Sixteen, false)) << a;
}

// A page as the reader shows it: text on rows 1 and 25, the rows between blank in light grey on black.
TextPage BarsPage() {
  TextPage page;
  for (int row = 1; row <= TextPage::Rows; ++row)
    for (int column = 1; column <= TextPage::Columns; ++column) {
      // Rows and columns count from 1. The bars keep rows 1 and 25 from passing for blank, while
      // rows 2 to 24 start out blank, which leaves both 2 and 24 free to be omitted on a short
      // terminal.
      bool bar = row == 1 || row == TextPage::Rows;
      page.Write(TextPage::Offset(column, row), bar ? 'B' : ' ');
      page.Write(TextPage::Offset(column, row) + 1, bar ? 0x70 : 0x07);
    }
  return page;
}

void Fill(TextPage& page, int row, int fromColumn, int toColumn, uint8_t ch, uint8_t attribute) {
  for (int column = fromColumn; column <= toColumn; ++column) {
    page.Write(TextPage::Offset(column, row), ch);
    page.Write(TextPage::Offset(column, row) + 1, attribute);
  }
}

// Spare space is halved rounding down: 200 x 60 leaves 120 columns and 35 rows over, which gives
// left 60 and top 17, while the single spare column and row of 81 x 26 leave both at 0. A height
// of 24 with enough width is absent here because fitting then depends on the page's content, as
// the next test shows.
TEST(PageView, ThePageStandsCentredWhereItFits) {
  struct Case {
    int Width, Height;
    bool Fits;
    int Top, Left;
  } cases[] = {
      {80, 25, true, 0, 0},  {81, 26, true, 0, 0},  {100, 30, true, 2, 10}, {200, 60, true, 17, 60},
      {79, 25, false, 0, 0}, {80, 23, false, 0, 0}, {79, 24, false, 0, 0},  {1, 1, false, 0, 0},
  };
  TextPage page = BarsPage();
  LookTable looks = LooksFor(ColourKind::Sixteen, false);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.Width) + " x " + std::to_string(c.Height));
    PageView view = ViewFor(page, looks, c.Width, c.Height);
    EXPECT_EQ(view.Fits, c.Fits);
    if (!c.Fits) continue;
    EXPECT_EQ(view.Omitted, 0);
    EXPECT_EQ(view.Top, c.Top);
    EXPECT_EQ(view.Left, c.Left);
    for (int row = 1; row <= 25; ++row) EXPECT_EQ(view.TerminalRow(row), c.Top + row - 1);
    EXPECT_EQ(view.TerminalRow(26), -1);
  }
}

// On 24 rows: row 24 left out when it shows as blanks on one background, else row 2, else the notice.
TEST(PageView, On24RowsOneBlankRowIsLeftOut) {
  struct Case {
    const char* What;
    ColourKind Colours;
    bool Monochrome;
    void (*Change)(TextPage&);
    int Omitted;  // -1: the notice
  } cases[] = {
      {"both blank", ColourKind::Sixteen, false, [](TextPage&) {}, 24},
      {"a character on 24", ColourKind::Sixteen, false, [](TextPage& p) { Fill(p, 24, 40, 40, '.', 0x07); }, 2},
      {"a border on 24", ColourKind::Sixteen, false, [](TextPage& p) { Fill(p, 24, 9, 70, 0xC4, 0x07); }, 2},
      {"a highlighted blank on 24", ColourKind::Sixteen, false, [](TextPage& p) { Fill(p, 24, 80, 80, ' ', 0x70); }, 2},
      {"a panel's colour on 24", ColourKind::Sixteen, false, [](TextPage& p) { Fill(p, 24, 9, 70, ' ', 0x1F); }, 2},
      {"24 all one colour", ColourKind::Sixteen, false, [](TextPage& p) { Fill(p, 24, 1, 80, ' ', 0x1F); }, 24},
      {"24 of 00h and FFh", ColourKind::Sixteen, false,
       [](TextPage& p) {
         Fill(p, 24, 1, 40, 0x00, 0x07);
         Fill(p, 24, 41, 80, 0xFF, 0x07);
       },
       24},
      {"text on 24 and 2", ColourKind::Sixteen, false,
       [](TextPage& p) {
         Fill(p, 24, 3, 3, 'x', 0x07);
         Fill(p, 2, 3, 3, 'x', 0x07);
       },
       -1},
      {"text on 24, blank text on 2", ColourKind::Sixteen, false,
       [](TextPage& p) {
         // The x is blue on blue and can't be seen, but its cell has a blue background among black
         // ones, so row 2 isn't blank on one background and can't be left out.
         Fill(p, 24, 3, 3, 'x', 0x07);
         Fill(p, 2, 3, 3, 'x', 0x11);
       },
       -1},
      {"blank 8-colour grey beside black: one black", ColourKind::Eight, false, [](TextPage& p) { Fill(p, 24, 1, 1, ' ', 0x00); },
       24},
      {"monochrome: hidden text", ColourKind::Sixteen, true, [](TextPage& p) { Fill(p, 24, 1, 80, 'x', 0x00); }, 24},
      {"monochrome: hidden text beside grey", ColourKind::Sixteen, true,
       [](TextPage& p) {
         // On the monochrome profile 08h hides its text and 17h looks like plain 07h, so both
         // halves show as the same blank although their characters and attributes differ.
         Fill(p, 24, 1, 40, 'x', 0x08);
         Fill(p, 24, 41, 80, ' ', 0x17);
       },
       24},
      {"monochrome: an underlined blank", ColourKind::Sixteen, true, [](TextPage& p) { Fill(p, 24, 5, 5, ' ', 0x01); }, 2},
      {"monochrome: a reversed blank", ColourKind::Sixteen, true, [](TextPage& p) { Fill(p, 24, 5, 5, ' ', 0x70); }, 2},
      {"monochrome: 24 all reversed", ColourKind::Sixteen, true, [](TextPage& p) { Fill(p, 24, 1, 80, ' ', 0x70); }, 24},
      {"no colours: colour on itself", ColourKind::None, false,
       [](TextPage& p) {
         Fill(p, 24, 1, 40, 'x', 0x11);
         Fill(p, 24, 41, 80, 'y', 0x44);
       },
       24},
      {"no colours: a reversed blank", ColourKind::None, false, [](TextPage& p) { Fill(p, 24, 5, 5, ' ', 0x17); }, 2},
      {"16 colours: the same colour written on itself", ColourKind::Sixteen, false,
       [](TextPage& p) { Fill(p, 24, 5, 5, 'x', 0x11); }, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    TextPage page = BarsPage();
    c.Change(page);
    // 24 rows is one short of the page's 25, so exactly one row must go; the width of 100 leaves
    // 20 columns over and puts the page at column 10.
    PageView view = ViewFor(page, LooksFor(c.Colours, c.Monochrome), 100, 24);
    ASSERT_EQ(view.Fits, c.Omitted > 0);
    if (!view.Fits) continue;
    EXPECT_EQ(view.Omitted, c.Omitted);
    EXPECT_EQ(view.Top, 0);
    EXPECT_EQ(view.Left, 10);
    for (int row = 1; row <= 25; ++row) {
      // Page rows count from 1 and terminal rows from 0. Rows above the gap keep their place and
      // rows below move up by one: with row 2 left out, row 1 maps to 0, row 2 to -1, row 3 to 1
      // and row 25 to 23.
      int expected = row == c.Omitted ? -1 : row < c.Omitted ? row - 1 : row - 2;
      EXPECT_EQ(view.TerminalRow(row), expected) << "page row " << row;
    }
  }
}

// Style 3 is the underline and 1 the block. The underline begins where twice the start line
// reaches the cell height: of 8 lines, 4 gives the underline and 3 the block; of 14, 7 and 6 do.
TEST(PageView, TheCursorIsAnUnderlineWhenItStartsInTheLowerHalfElseABlock) {
  struct Case {
    uint8_t Start, End, Height;
    int Style;
  } cases[] = {
      {6, 7, 8, 3}, {4, 7, 8, 3}, {3, 7, 8, 1}, {0, 7, 8, 1}, {12, 13, 14, 3}, {7, 13, 14, 3}, {6, 13, 14, 1}, {0, 13, 14, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("lines " + std::to_string(c.Start) + "-" + std::to_string(c.End) + " of " + std::to_string(c.Height));
    CursorView cursor;
    cursor.StartLine = c.Start;
    cursor.EndLine = c.End;
    cursor.CellHeight = c.Height;
    EXPECT_EQ(CursorStyleFor(cursor), c.Style);
  }
}

TEST(PageView, TheCursorShowsOnlyOnItsCellOfAShownRow) {
  TextPage page = BarsPage();
  LookTable looks = LooksFor(ColourKind::Sixteen, false);
  // The three views differ in how rows are placed: centred with top 2 and left 10, row 24 left
  // out, and row 2 left out because the x on busy's row 24 makes that row needed.
  PageView centred = ViewFor(page, looks, 100, 30), short24 = ViewFor(page, looks, 80, 24);
  TextPage busy = page;
  Fill(busy, 24, 1, 1, 'x', 0x07);
  PageView short2 = ViewFor(busy, looks, 80, 24);
  struct Case {
    const PageView* View;
    int Column, Row;
    bool Visible, Shown;
    // Column 80, row 25 of the centred view lands on column 10 + 79 = 89 and row 2 + 24 = 26.
    // Cases not shown carry zeros here that aren't compared.
    int TerminalRow, TerminalColumn;
  } cases[] = {
      {&centred, 1, 1, true, true, 2, 10},    {&centred, 80, 25, true, true, 26, 89}, {&centred, 14, 25, true, true, 26, 23},
      {&centred, 14, 25, false, false, 0, 0}, {&centred, 0, 5, true, false, 0, 0},    {&centred, 81, 5, true, false, 0, 0},
      {&centred, 5, 0, true, false, 0, 0},    {&centred, 5, 26, true, false, 0, 0},   {&short24, 14, 25, true, true, 23, 13},
      {&short24, 14, 24, true, false, 0, 0},  {&short24, 14, 23, true, true, 22, 13}, {&short2, 14, 2, true, false, 0, 0},
      {&short2, 14, 3, true, true, 1, 13},    {&short2, 14, 1, true, true, 0, 13},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.Column) + "," + std::to_string(c.Row) + " omitting " + std::to_string(c.View->Omitted));
    CursorView cursor;
    cursor.Column = c.Column;
    cursor.Row = c.Row;
    cursor.Visible = c.Visible;
    // No case expects -7, so a call that reports the cursor as shown without setting both values
    // fails the checks below.
    int row = -7, column = -7;
    ASSERT_EQ(CursorCell(cursor, *c.View, row, column), c.Shown);
    if (!c.Shown) continue;
    EXPECT_EQ(row, c.TerminalRow);
    EXPECT_EQ(column, c.TerminalColumn);
  }
}

// Keeps only the wording, so that wrapping is compared apart from the positions, which the last
// test checks.
std::vector<std::string> Texts(const std::vector<NoticeLine>& lines) {
  std::vector<std::string> texts;
  for (const NoticeLine& line : lines) texts.push_back(line.Text);
  return texts;
}

// A longer form gives way to a shorter one when its wrapped lines outnumber the rows: at width 20
// the full text takes five lines, so 20 x 5 shows it and 20 x 4 gets a shorter form in three. At
// 79 columns "Ctrl+C" alone would still fit after the first 69 characters, yet the whole phrase
// moves down. Widths of 1 and 2 split even the bare size, and at 2 x 1 its second half is dropped.
TEST(SizeNotice, TheLongestFormThatFitsWrappedWithTheSizeAndTheWayOutKeptWhole) {
  struct Case {
    int Width, Height;
    std::vector<std::string> Lines;
  } cases[] = {
      {79, 25, {"Cordalune needs 80 x 24; this terminal is 79 x 25. Please enlarge it.", "Ctrl+C quits."}},
      {100, 23, {"Cordalune needs 80 x 24; this terminal is 100 x 23. Please enlarge it. Ctrl+C quits."}},
      {30, 10, {"Cordalune needs 80 x 24; this", "terminal is 30 x 10. Please", "enlarge it. Ctrl+C quits."}},
      {20, 5, {"Cordalune needs", "80 x 24; this", "terminal is 20 x 5.", "Please enlarge it.", "Ctrl+C quits."}},
      {20, 4, {"needs 80 x 24, is", "20 x 4.", "Ctrl+C quits."}},
      {20, 2, {"20x2, needs 80x24"}},
      {12, 1, {"12x1"}},
      {9, 2, {"9x2"}},
      {3, 9, {"3x9"}},
      {2, 30, {"2x", "30"}},
      {2, 1, {"2x"}},
      {1, 1, {"1"}},
      {1, 30, {"1", "x", "3", "0"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.Width) + " x " + std::to_string(c.Height));
    EXPECT_EQ(Texts(SizeNotice(c.Width, c.Height)), c.Lines);
  }
}

TEST(SizeNotice, LinesAreCentredInsideTheTerminal) {
  for (int width = 1; width <= 100; ++width)
    for (int height = 1; height <= 30; ++height) {
      // From 80 x 24 up the terminal has the size the notice asks for, so these sizes are skipped.
      if (width >= 80 && height >= 24) continue;
      SCOPED_TRACE(std::to_string(width) + " x " + std::to_string(height));
      std::vector<NoticeLine> lines = SizeNotice(width, height);
      ASSERT_FALSE(lines.empty());
      ASSERT_LE(static_cast<int>(lines.size()), height);
      int top = (height - static_cast<int>(lines.size())) / 2;
      for (std::size_t i = 0; i < lines.size(); ++i) {
        const NoticeLine& line = lines[i];
        ASSERT_FALSE(line.Text.empty());
        // The size counts bytes, which equals columns only while the notice stays plain ASCII.
        ASSERT_LE(static_cast<int>(line.Text.size()), width);
        EXPECT_EQ(line.Row, top + static_cast<int>(i));
        // Each line is centred by its own length, not as a block: at width 20 a line of 17
        // characters starts at column 1 and one of 7 at column 6.
        EXPECT_EQ(line.Column, (width - static_cast<int>(line.Text.size())) / 2);
      }
    }
}

}  // namespace
