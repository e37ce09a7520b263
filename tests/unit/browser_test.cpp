// The browser on the test host: start-up with the menu, the command loop's paging keys, the quit
// confirmation and shutdown, the entry view's layout and bars, the category menu, the information panel.
#include <gtest/gtest.h>

#include "store/entry_layout.h"
#include "test_host.h"

namespace {

// LayOutEntry gets line lengths only: the heading first, then the body, with the empty last line
// as 0. In these rows BodyColumn equals (80 - longest line below the heading) div 2 + 1, so a
// longest line of 30 gives 26 and one of 20 gives 31. TopRow equals (25 - number of lines) div 2 +
// 2, so both 5 lines and 4 lines give 12, and a single line gives 14.
TEST(EntryLayout, ArithmeticOfTheView) {
  struct Case {
    const char* name;
    std::vector<int> lengths;
    EntryLayout expected;
  };
  const Case cases[] = {
      {"worked example", {11, 30, 24, 27, 0}, {32, 26, 12}},
      {"step 7 moves a heading left of the body", {40, 20, 20, 0}, {22, 31, 12}},
      {"step 8 moves a heading off the body column", {14, 20, 20, 0}, {32, 31, 12}},
      {"average rounds up at one half", {10, 29, 29, 0}, {32, 26, 12}},
      {"a single empty line", {0}, {42, 41, 14}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EntryLayout got = LayOutEntry(c.lengths);
    EXPECT_EQ(got.TitleColumn, c.expected.TitleColumn);
    EXPECT_EQ(got.BodyColumn, c.expected.BodyColumn);
    EXPECT_EQ(got.TopRow, c.expected.TopRow);
  }
}

// The lines have the lengths of the first layout case, so the three numbers checked there are seen
// here as places on the page. They go straight into the store without LoadEntry, because DrawEntry
// works from the store's lines and LineCount.
TEST(EntryView, DrawsTheWorkedExample) {
  Browsing m;
  EntryStore& store = m.program.store;
  const std::string lines[] = {"Eleven char", std::string(30, 'a'), std::string(24, 'b'), std::string(27, 'c'), ""};
  for (std::size_t i = 1; i <= 25; ++i) store.EntryLines[i] = i <= 5 ? lines[i - 1] : "";
  store.LineCount = 5;
  m.browser.DrawEntry();
  EXPECT_EQ(m.Row(12), std::string(31, ' ') + "Eleven char" + std::string(38, ' '));
  EXPECT_EQ(m.Attr(32, 12), 0x0C);
  // The two columns count differently: the heading starts in TitleColumn itself, after 31 blanks
  // for 32, while the body starts one column right of BodyColumn, after 26 blanks for 26.
  EXPECT_EQ(m.Row(13), std::string(26, ' ') + std::string(30, 'a') + std::string(24, ' '));
  EXPECT_EQ(m.Row(15).substr(26, 27), std::string(27, 'c'));
  EXPECT_EQ(m.Attr(27, 14), 0x07);
  // Rows 2 and 24 are the edges of the area between the bars, 11 is the row just above the
  // heading, and 16 is the row of the fifth, empty line.
  for (int row : {2, 11, 16, 24}) EXPECT_EQ(m.Row(row), std::string(80, ' ')) << row;
  EXPECT_EQ(std::vector<int>({m.browser.TitleColumn, m.browser.BodyColumn, m.browser.TopRow}), std::vector<int>({32, 26, 12}));
}

TEST(EntryView, BarsNumberAndCategoryCaption) {
  Browsing m;
  struct Case {
    uint16_t entry;
    std::string number;
    std::string caption;
  };
  // 48 and 49, like 302 and 303, lie on either side of a category boundary, so a limit off by one
  // shows the wrong caption. A short caption also follows a longer one on the same machine, and
  // since whole rows are compared, the old caption must be wiped.
  const Case cases[] = {
      {1, "1   ", "Beauteous Love"},       {48, "48  ", "Beauteous Love"},
      {49, "49  ", "Fantastic Love"},      {216, "216 ", "The Contradictions of Love"},
      {302, "302 ", "The Ending of Love"}, {303, "303 ", "The Humour of Love"},
      {312, "312 ", "The Humour of Love"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.entry);
    m.browser.CurrentEntry = c.entry;
    m.browser.DrawBars();
    EXPECT_EQ(m.Row(25), " Num: " + c.number + " \x18/\x19, " + BottomCommands);
    std::string caption = "\x15-" + c.caption;
    // The caption is centred in the 42 columns from 23 to 64, between the title and the key hints.
    // "Beauteous Love" with its two leading characters is 16 long, so it starts at 23 + 26 div 2 =
    // 36.
    int start = 23 + (42 - static_cast<int>(caption.size())) / 2;
    std::string top = " Cordalune 1.9 reader " + std::string(43, ' ') + "<I>nfo, <M>enu ";
    top.replace(start - 1, caption.size(), caption);
    EXPECT_EQ(m.Row(1), top);
    for (int column : {1, 40, 80}) {
      EXPECT_EQ(m.Attr(column, 1), 0x70);
      EXPECT_EQ(m.Attr(column, 25), 0x70);
    }
  }
  // The same placement again with the columns written out, so the check does not rest on the
  // formula above alone: 28 characters start at 23 + 14 div 2 = 30.
  m.browser.CurrentEntry = 1;
  m.browser.DrawBars();
  EXPECT_EQ(m.Text(36, 1, 16), "\x15-Beauteous Love");
  m.browser.CurrentEntry = 216;
  m.browser.DrawBars();
  EXPECT_EQ(m.Text(30, 1, 28), "\x15-The Contradictions of Love");
}

TEST(EntryView, EveryEntryOfTheAnthologyLiesWhollyOnScreen) {
  Browsing m;
  EntryStore& store = m.program.store;
  for (uint16_t n = 1; n <= m.browser.EntryCount; ++n) {
    SCOPED_TRACE(n);
    store.LoadEntry(n);
    m.browser.DrawEntry();
    int headingEnd = m.browser.TitleColumn + static_cast<int>(store.EntryLines[1].Length()) - 1;
    ASSERT_GE(m.browser.TitleColumn, 1);
    ASSERT_LE(headingEnd, 80);
    // Rows 1 and 25 belong to the bars, which leaves rows 2 to 24 for the entry.
    ASSERT_GE(m.browser.TopRow, 2);
    ASSERT_LE(m.browser.TopRow + store.LineCount - 2, 24);  // the last line of text; the empty one after it writes nothing
    ASSERT_EQ(m.Text(m.browser.TitleColumn, m.browser.TopRow, static_cast<int>(store.EntryLines[1].Length())),
              std::string(store.EntryLines[1].View()));
  }
}

TEST(CommandLoop, PagingKeys) {
  struct Case {
    const char* name;
    uint16_t from;
    Key key;
    uint16_t to;
    bool redrawn;
  };
  // The odd pairs fit extended codes being compared in upper case: 67h is "g", and "G" is 47h, the
  // code of Home; 70h becomes 50h, Down; 71h becomes 51h, PgDn. The last two rows show the other
  // side: a plain letter with the same value as an arrow's code must not page.
  const Case cases[] = {
      {"Down", 7, key::Down, 8, true},
      {"PgDn", 7, key::PgDn, 8, true},
      {"Space", 7, key::Space, 8, true},
      {"Up", 8, key::Up, 7, true},
      {"PgUp", 8, key::PgUp, 7, true},
      {"Up at the first", 1, key::Up, 1, false},
      {"PgUp at the first", 1, key::PgUp, 1, false},
      {"Down at the last", 312, key::Down, 312, false},
      {"Space at the last", 312, key::Space, 312, false},
      {"Home", 100, key::Home, 1, true},
      {"Home at the first redraws", 1, key::Home, 1, true},
      {"End", 5, key::End, 312, true},
      {"End at the last redraws", 312, key::End, 312, true},
      {"Ctrl+F10 acts as Home", 50, key::Ext(0x67), 1, true},
      {"Alt+F1 acts as Up", 50, key::Ext(0x68), 49, true},
      {"Alt+F2 acts as PgUp", 50, key::Ext(0x69), 49, true},
      {"Alt+F8 acts as End", 50, key::Ext(0x6F), 312, true},
      {"Alt+F9 acts as Down", 50, key::Ext(0x70), 51, true},
      {"Alt+F10 acts as PgDn", 50, key::Ext(0x71), 51, true},
      {"F1 does nothing", 50, key::Ext(0x3B), 50, false},
      {"plain H is no Up", 50, key::Ch('H'), 50, false},
      {"plain P is no Down", 50, key::Ch('p'), 50, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Browsing m;
    // The number and the loaded text are separate state: LoadEntry fills the store, CurrentEntry
    // is what paging counts from and the bottom bar shows. Both are set before drawing, or the
    // screen would mix two entries.
    m.browser.CurrentEntry = c.from;
    m.program.store.LoadEntry(c.from);
    m.browser.DrawEntry();
    // Marks that survive unless the entry or the bars are drawn again.
    for (int row : {1, 2, 25}) m.pc.Page().Write(TextPage::Offset(30, row), '@');
    EXPECT_FALSE(m.Loop({c.key}));
    EXPECT_EQ(m.browser.CurrentEntry, c.to);
    // One mark lies in each bar and one in the entry area, so a partial redraw fails as well. Home
    // and End redraw even where the entry stays the same, while Up and Down at the ends leave the
    // screen alone.
    for (int row : {1, 2, 25}) EXPECT_EQ(m.pc.Page().CharAt(30, row) != '@', c.redrawn) << "row " << row;
    std::string number = std::to_string(c.to);
    // In the cases without a redraw this number is the one DrawEntry wrote before the loop, so
    // DrawEntry must draw the bars too. The blanks up to four places wipe the digits of a longer
    // number.
    EXPECT_EQ(m.Text(7, 25, 4), number + std::string(4 - number.size(), ' '));
  }
}

TEST(CommandLoop, QEndsAtOnceAndShutdownClearsInTheStartAttribute) {
  for (char q : {'q', 'Q'}) {
    SCOPED_TRACE(q);
    TestMachine m;
    // This must come before the program runs, as start-up clears the screen. 1Eh differs from the
    // entry's 07h and the bars' 70h, so clearing in either of those would fail below.
    m.pc.Page().Write(1, 0x1E);  // the attribute under the cursor at start
    // Esc closes the menu that start-up opens, PgDn draws another entry, and the Q then ends the
    // program without the question that Esc would bring.
    m.host.Type({key::Esc, key::PgDn, key::Ch(q), key::Ch('x')});
    EXPECT_EQ(m.RunProgram(), 0);
    EXPECT_EQ(m.host.Script.size(), 1u);  // nothing read after the Q
    for (int row = 1; row <= 25; ++row) {
      EXPECT_EQ(m.Row(row), std::string(80, ' '));
      EXPECT_EQ(m.Attr(1, row), 0x1E);
      EXPECT_EQ(m.Attr(80, row), 0x1E);
    }
    EXPECT_TRUE(m.host.LastCursor.Visible);
    EXPECT_EQ(m.host.LastCursor.Column, 1);
    EXPECT_EQ(m.host.LastCursor.Row, 1);
  }
}

TEST(QuitConfirmation, AsksWithTheCursorOnTheDefault) {
  Browsing m;
  m.program.store.LoadEntry(7);
  m.browser.CurrentEntry = 7;
  m.browser.DrawEntry();
  TextPage entry = m.pc.Page();
  std::size_t asked = m.host.Shots.size() + 1;  // the shot while the first answer is awaited
  // Ignored keys, then n: the bars come back, the entry is untouched, the cursor hidden.
  EXPECT_FALSE(m.Loop({key::Esc, key::Ch('q'), key::Space, key::Ch('x'), key::Ext(0x3B), key::Ch('n')}));
  const auto& question = m.host.Shots[asked];
  EXPECT_EQ(question.Row(25).substr(0, 17), "  Quit? (Y/N) Y  ");
  // The question covers columns 1 to 17. The bar's first 16 columns hold the number and the
  // arrows, so it also hides the first character of BottomCommands, and the rest must still stand
  // from column 18.
  EXPECT_EQ(question.Row(25).substr(17), BottomCommands.substr(1));  // the bar from column 18 on
  EXPECT_EQ(question.Page.AttrAt(1, 25), 0x07);
  EXPECT_EQ(question.Page.AttrAt(18, 25), 0x70);
  EXPECT_EQ(question.Cursor.Column, 15);
  EXPECT_EQ(question.Cursor.Row, 25);
  EXPECT_TRUE(question.Cursor.Visible);
  // Four keys are ignored (q, Space, x and F1), so this shot is the wait for the n. The q counts
  // among them: it ends the command loop but is no answer here.
  EXPECT_EQ(m.host.Shots[asked + 4].Row(25), question.Row(25));  // still asking after the ignored keys
  EXPECT_EQ(m.pc.Page().Bytes(), entry.Bytes());
  EXPECT_EQ(m.pc.CursorShape, 0x2000);
  EXPECT_EQ(m.browser.CurrentEntry, 7);
}

TEST(QuitConfirmation, AnswersIncludingExtendedKeysWithTheSameValue) {
  struct Case {
    const char* name;
    Key answer;
    bool quits;
  };
  // An answer counts by its value, whether or not the key is extended: 59h is "Y", 79h is "y" and
  // 6Eh is "n". A change that told extended keys apart here would break three of these rows.
  const Case cases[] = {
      {"Enter", key::Enter, true},
      {"y", key::Ch('y'), true},
      {"Y", key::Ch('Y'), true},
      {"Shift+F6 (59h)", key::Ext(0x59), true},
      {"Alt+2 (79h)", key::Ext(0x79), true},
      {"n", key::Ch('n'), false},
      {"Esc", key::Esc, false},
      {"Alt+F7 (6Eh)", key::Ext(0x6E), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TestMachine m;
    // The first Esc closes the start menu, the second asks the question, and the third key answers
    // it. RunProgram gives 0 when the program ended and -1 when it was left waiting for a key.
    m.host.Type({key::Esc, key::Esc, c.answer});
    EXPECT_EQ(m.RunProgram(), c.quits ? 0 : -1);
    if (c.quits) {
      EXPECT_EQ(m.Row(25), std::string(80, ' '));
    } else {
      EXPECT_EQ(m.Row(25).substr(0, 16), " Num: 1    \x18/\x19, ");
    }
  }
}

TEST(Startup, TheMenuIsOpenOverEntryOneBeforeAnyCommand) {
  TestMachine m;
  EXPECT_EQ(m.RunProgram(), -1);  // waiting for the first key, in the menu
  ASSERT_FALSE(m.host.Frames.empty());
  EXPECT_EQ(m.program.browser.CurrentEntry, 1);
  EXPECT_EQ(m.Text(20, 5, 42), std::string(42, '\xDF'));
  EXPECT_EQ(m.Text(31, 6, 20), "- Cordalune (v1.9) -");
  EXPECT_EQ(m.Text(29, 7, 25), "(For the romantic spirit)");
  // An item is 31 columns wide, from 26 to 56: the marker, two blanks, then the name from column
  // 29, filled up with blanks.
  EXPECT_EQ(m.Text(26, 10, 31), "\x10  Beauteous Love" + std::string(14, ' '));
  EXPECT_EQ(m.Text(33, 22, 15), "- Esc to exit -");
  EXPECT_EQ(m.Row(25).substr(0, 10), " Num: 1   ");
  EXPECT_EQ(m.pc.CursorShape, 0x2000);
}

// Asked to open on an entry, the reader shows it with the menu closed, its first key a command; an entry it
// does not have, or none, gives the start as always.
TEST(Startup, OpensOnTheEntryAskedForWithTheMenuClosed) {
  struct Case {
    uint16_t start;
    uint16_t shown;
    bool menu;
  };
  const Case cases[] = {{0, 1, true}, {1, 1, false}, {57, 57, false}, {312, 312, false}, {313, 1, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.start);
    TestMachine m;
    EXPECT_FALSE(m.Run([&] { m.program.Run(c.start); }));
    EXPECT_EQ(m.program.browser.CurrentEntry, c.shown);
    EXPECT_EQ(m.Text(33, 22, 15) == "- Esc to exit -", c.menu);
    if (!c.menu) {
      // A second machine brought to the same entry serves as the reference, and the whole page is
      // compared, bars and attributes included.
      Browsing plain(c.shown);
      EXPECT_EQ(m.pc.Page().Bytes(), plain.pc.Page().Bytes()) << "the entry as paging to it shows it";
      // Home tells the two states apart: in an open menu it would only move the bar, while as a
      // command it goes to entry 1. Entries 57 and 312 show the difference, since from entry 1 the
      // result is the same.
      m.host.Type({key::Home});
      EXPECT_FALSE(m.Run([&] { m.program.browser.CommandLoop(); }));
      EXPECT_EQ(m.program.browser.CurrentEntry, 1) << "the first key is a command";
    }
  }
}

TEST(CategoryMenu, ColoursFollowTheDisplay) {
  struct Case {
    DisplayProfile profile;
    uint8_t panel, item, selected, marker, accent;
  };
  // On the colour display the marker and the chosen name share a background and differ in
  // foreground, 4Ch against 4Fh. The monochrome set has no colours to use, so the chosen item
  // stands out from the others by the intensity bit alone, 0Fh against 07h.
  const Case cases[] = {
      {profiles::Vga(), 0x1F, 0x17, 0x4F, 0x4C, 0x1C},
      {profiles::Mono(), 0x0F, 0x07, 0x0F, 0x0F, 0x0F},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.profile.Name);
    TestMachine m(c.profile);
    m.RunProgram();
    EXPECT_EQ(m.Attr(20, 9), c.panel);
    EXPECT_EQ(m.Attr(29, 11), c.item);
    EXPECT_EQ(m.Attr(27, 10), c.selected);
    EXPECT_EQ(m.Attr(26, 10), c.marker);
    EXPECT_EQ(m.Attr(20, 5), c.accent);
    EXPECT_EQ(m.Attr(20, 8), c.accent);
  }
}

TEST(CategoryMenu, KeysMoveTheBarAndPickACategory) {
  struct Case {
    const char* name;
    std::vector<Key> keys;
    uint8_t choice;
    uint16_t entry;
  };
  // Entries 1, 49, 99, 273 and 303 are the first ones of categories 1, 2, 3, 10 and 11. In the
  // Alt+F9 row the bar goes 1, 2, 3, back to 1 with Ctrl+F10, then to 2, and Enter shows 49. Esc
  // leaves MenuChoice where the bar stood but not CurrentEntry, so the two may disagree
  // afterwards. In the last row PgDn (51h) and Alt+F10 (71h) have the values of "Q" and "q".
  const Case cases[] = {
      {"Up wraps to the last", {key::Up, key::Enter}, 11, 303},
      {"Down twice, Enter", {key::Down, key::Down, key::Enter}, 3, 99},
      {"Down wraps to the first", {key::End, key::Down, key::Ch('q')}, 1, 1},
      {"End then Home", {key::End, key::Home, key::Home, key::Enter}, 1, 1},
      {"Esc keeps the entry", {key::Down, key::Down, key::Esc}, 3, 1},
      {"plain H, P, G and O do nothing", {key::Ch('H'), key::Ch('P'), key::Ch('G'), key::Ch('O'), key::Enter}, 1, 1},
      {"Alt+F9 acts as Down, Ctrl+F10 as Home",
       {key::Ext(0x70), key::Ext(0x70), key::Ext(0x67), key::Ext(0x70), key::Enter},
       2,
       49},
      {"Alt+F8 acts as End, Alt+F1 as Up", {key::Ext(0x6F), key::Ext(0x68), key::Enter}, 10, 273},
      {"extended keys never leave, not even those whose codes read as Q",
       {key::Ext(0x3B), key::PgDn, key::Ext(0x71), key::Ch('x'), key::Down, key::Enter},
       2,
       49},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TestMachine m;
    for (const Key& k : c.keys) m.host.Script.push_back(k);
    EXPECT_EQ(m.RunProgram(), -1);
    EXPECT_TRUE(m.host.Script.empty());
    EXPECT_EQ(m.program.browser.MenuChoice, c.choice);
    EXPECT_EQ(m.program.browser.CurrentEntry, c.entry);
    // The panel heap must be empty again whichever way the menu was left, or each opening would
    // use up more of it.
    EXPECT_EQ(m.pc.Heap().Used(), 0u);
    EXPECT_EQ(m.Row(25).substr(0, 6), " Num: ");
  }
}

TEST(CategoryMenu, MovingTheBarRedrawsTheItemItLeaves) {
  TestMachine m;
  m.host.Type({key::Down, key::Up, key::Up});
  EXPECT_EQ(m.RunProgram(), -1);
  const std::string plain = "   Beauteous Love" + std::string(14, ' ');
  const std::string selected = "\x10  Fantastic Love" + std::string(14, ' ');
  struct Step {
    std::size_t shot;
    int plainRow, selectedRow;
  };
  // Shot 1: after Down (item 1 left, item 2 chosen); shot 3: after Up from item 1 (item 11 chosen).
  const auto& down = m.host.Shots[1];
  EXPECT_EQ(down.Row(10).substr(25, 31), plain);
  EXPECT_EQ(down.Row(11).substr(25, 31), selected);
  // All 31 columns are checked, the marker's own included, since that cell has a colour of its own
  // while the item is chosen.
  for (int column = 26; column <= 56; ++column) EXPECT_EQ(down.Page.AttrAt(column, 10), 0x17) << column;
  EXPECT_EQ(down.Page.AttrAt(26, 11), 0x4C);
  EXPECT_EQ(down.Page.AttrAt(27, 11), 0x4F);
  const auto& wrapped = m.host.Shots[3];
  EXPECT_EQ(wrapped.Row(10).substr(25, 31), plain);
  // Item n stands in row 9 + n, so the eleventh is in row 20.
  EXPECT_EQ(wrapped.Row(20).substr(25, 3), "\x10  ");
  EXPECT_EQ(wrapped.Row(11).substr(25, 3), "   ");
}

TEST(CategoryMenu, ReopensOnTheLastChoiceAndRestoresTheScreenUnderIt) {
  Browsing m;
  EXPECT_FALSE(m.Loop({key::PgDn, key::Ch('m'), key::Down, key::Down, key::Esc}));
  EXPECT_EQ(m.browser.CurrentEntry, 2);
  TextPage entry = m.pc.Page();
  std::size_t reopened = m.host.Shots.size() + 1;  // the shot while the reopened menu waits
  EXPECT_FALSE(m.Loop({key::Ch('M'), key::Esc}));
  // Row 12 is item 3, where the bar stood at Esc, although entry 2 on screen belongs to category
  // 1: the menu reopens on MenuChoice, not on the category of the entry.
  EXPECT_EQ(m.host.Shots[reopened].Row(12).substr(25, 3), "\x10  ");
  EXPECT_EQ(m.pc.Page().Bytes(), entry.Bytes());
  EXPECT_FALSE(m.Loop({key::Ch('m'), key::Enter}));  // the category on screen: still jumps to its first entry
  EXPECT_EQ(m.browser.CurrentEntry, 99);
}

TEST(InfoPanel, AnyKeyClosesItAndTheScreenComesBack) {
  // As commands these keys would quit, ask the question, do nothing or page. The panel must
  // swallow its closing key, or the comparison with the page before and the check of CurrentEntry
  // would fail.
  for (Key k : {key::Ch('q'), key::Esc, key::Enter, key::PgDn}) {
    SCOPED_TRACE(k.Value);
    Browsing m;
    TextPage before = m.pc.Page();
    std::size_t shown = m.host.Shots.size() + 1;  // the shot while the panel waits for its key
    EXPECT_FALSE(m.Loop({key::Ch('i'), k}));
    const auto& panel = m.host.Shots[shown];
    // The frame stands in columns 9 and 71 with one blank column outside it on either side, which
    // leaves columns 10 to 70, 61 in all, for the text.
    EXPECT_EQ(panel.Row(6).substr(7, 3), " \xDA\xC4");
    EXPECT_EQ(panel.Row(21).substr(69, 3), "\xC4\xD9 ");
    EXPECT_EQ(panel.Page.AttrAt(40, 12), 0x1F);
    for (int row = 6; row <= 21; ++row) {
      std::string inside = panel.Row(row).substr(9, 61);
      EXPECT_EQ(panel.Row(row).substr(8, 1), row == 6 ? "\xDA" : row == 21 ? "\xC0" : "\xB3");
      bool blankRow = row == 7 || row == 9 || row == 11 || row == 16 || row == 18 || row == 20;
      bool textRow = row == 8 || row == 10 || (row >= 12 && row <= 15) || row == 17 || row == 19;
      if (blankRow) {
        EXPECT_EQ(inside, std::string(61, ' ')) << row;
      } else if (textRow) {
        EXPECT_NE(inside, std::string(61, ' ')) << row;
      }
    }
    // Each text row starts where its placement puts it: centred rows at 10 + (61 - length) div 2.
    for (int row : {8, 10, 12, 13, 14, 15, 17, 19}) {
      std::string inside = panel.Row(row).substr(9, 61);
      std::size_t first = inside.find_first_not_of(' '), last = inside.find_last_not_of(' ');
      int length = static_cast<int>(last - first + 1);
      int start = 10 + static_cast<int>(first);
      bool centred = row == 8 || row == 10 || row == 17;
      // The length runs from the first to the last character that is not blank. A centred text of
      // 20 starts at 10 + 41 div 2 = 30. Row 12 starts at column 29, and rows 13, 14, 15 and 19 at
      // 33.
      EXPECT_EQ(start, centred ? 10 + (61 - length) / 2 : row == 12 ? 29 : 33) << "row " << row;
    }
    EXPECT_EQ(m.pc.Page().Bytes(), before.Bytes());
    EXPECT_EQ(m.pc.Console().TextAttribute, 0x07);
    EXPECT_EQ(m.browser.CurrentEntry, 1);
  }
}

}  // namespace

namespace {

// On the CGA every access to the page waits for the retrace and goes another way through the cell writing;
// what the program shows must not differ: the same keys, the same screen at every wait for a key.
TEST(Displays, TheCgaShowsWhatTheVgaShows) {
  const std::vector<Key> keys = {key::Down,    key::Down,    key::Enter,   key::PgDn,    key::Ch('i'), key::Ch('x'),
                                 key::Ch('m'), key::End,     key::Enter,   key::Ch('g'), key::Ch('7'), key::Enter,
                                 key::Ch('f'), key::Ch('t'), key::Ch('h'), key::Ch('e'), key::Enter,   key::Ch('g'),
                                 key::Ch('t'), key::Esc,     key::End,     key::Up,      key::Esc};
  std::vector<TestHost::Shot> shown[2];
  int n = 0;
  for (const DisplayProfile& profile : {profiles::Vga(), profiles::Cga()}) {
    TestMachine m(profile);
    m.host.Script.assign(keys.begin(), keys.end());
    m.RunProgram();
    shown[n++] = m.host.Shots;
  }
  // One shot for the first wait and one after each key: 23 keys give 24. Fewer would mean that the
  // program ended early, and equal sizes are needed before both lists are read with one index.
  ASSERT_EQ(shown[0].size(), keys.size() + 1);
  ASSERT_EQ(shown[1].size(), shown[0].size());
  for (std::size_t k = 0; k < shown[0].size(); ++k) {
    SCOPED_TRACE("while waiting for key " + std::to_string(k));
    EXPECT_EQ(shown[1][k].Page.Bytes(), shown[0][k].Page.Bytes());
    EXPECT_EQ(shown[1][k].Cursor, shown[0][k].Cursor);
  }
}

}  // namespace
