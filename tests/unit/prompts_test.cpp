// Row 25 borrowed by messages and prompts, and the G command on the real anthology (312 entries).
// Screens are compared as rows of text; columns are 1-based.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "screen/text_screen.h"
#include "test_host.h"

namespace {

// Feeds scripted keys to a browser on a simulated machine and checks the text, attributes and
// cursor that row 25 ends up with. Run executes one browser call and returns false if it is still
// waiting once the keys run out, so an expected false lets a test inspect an open message or
// field. An expected true means the call returned, and the checks then cover what it left behind:
// the restored screen, the entry shown, the last exit key and unread keys.
const std::string InvalidNumber = "Invalid number - must be in the range 1..312.  Press Esc.";

constexpr uint16_t Shown = 5;  // the entry on screen when a test starts

// The suffix is 13 characters, so 67 fill the row exactly, while 70 make 83 and lose the last
// three. The short message makes 17 + 13 = 30 characters, leaving 50 blanks, so 25 go on the left
// and the text starts at column 26.
TEST(ShowMessage, CutSuffixedAndCentred) {
  const std::string m67(67, 'm'), m70(70, 'n'), m90 = std::string(80, 'o') + "0123456789";
  struct Case {
    const char* name;
    std::string message;
    int column;
    std::string shown;
  };
  const Case cases[] = {
      {"short message", "Printer not ready", 26, "Printer not ready.  Press Esc."},
      {"67 characters fill the row", m67, 1, m67 + ".  Press Esc."},
      {"70 characters cut the suffix", m70, 1, m70 + ".  Press E"},
      {"over 80 characters lose the suffix", m90, 1, std::string(80, 'o')},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Browsing b(Shown);
    EXPECT_FALSE(b.Run([&] { b.browser.ShowMessage(c.message); }));  // waits for Esc
    // The expected row starts blank, so stray characters on either side of the message fail the
    // comparison too.
    std::string row(80, ' ');
    row.replace(c.column - 1, c.shown.size(), c.shown);
    EXPECT_EQ(b.Row(25), row);
    EXPECT_EQ(b.Attr(c.column, 25), 0x0F);
    EXPECT_EQ(b.Attr(c.column + c.shown.size() - 1, 25), 0x0F);
    // A full row starts at column 1 and has no cell to its left to look at.
    if (c.column > 1) {
      EXPECT_EQ(b.Attr(c.column - 1, 25), 0x07);
    }
  }
}

TEST(ShowMessage, OnlyAPlainEscEndsItAndTheBarsComeBack) {
  Browsing b(Shown);
  std::vector<std::string> before = b.Rows();
  // Spoiling row 1 proves that the bars are redrawn; putting back row 25 alone would not pass the
  // comparison below.
  b.program.screen.PutText(1, 1, 0x07, "scribbled over the top bar");
  // The first key carries the code of Esc, 1Bh, but as an extended key, so the code alone must not
  // close the message.
  b.host.Type({key::Ext(0x1B), key::Home, key::Ch('q'), key::Enter, key::Space, key::Esc, key::Ch('z')});
  ASSERT_TRUE(b.Run([&] { b.browser.ShowMessage("Printer not ready"); }));
  EXPECT_EQ(b.host.Script.size(), 1u);  // the key after Esc is left unread
  EXPECT_EQ(b.Rows(), before);
  EXPECT_EQ(b.Attr(1, 1), 0x70);
  EXPECT_EQ(b.browser.CurrentEntry, 5);
}

// The 14-character prompt takes columns 12 to 25 and the 40-column field 26 to 65, leaving 15
// plain cells. The cursor waits behind the four letters of the initial text, at 26 + 4 = 30.
TEST(AskLine, PromptAtColumnTwelveAndTheFieldRightAfter) {
  Browsing b(Shown);
  EXPECT_FALSE(b.Run([&] { b.browser.AskLine("Text to find: ", "love"); }));
  EXPECT_EQ(b.Row(25), std::string(11, ' ') + "Text to find: " + "love" + std::string(36 + 15, ' '));
  EXPECT_EQ(b.Attr(11, 25), 0x07);
  EXPECT_EQ(b.Attr(12, 25), 0x0F);
  EXPECT_EQ(b.Attr(25, 25), 0x0F);
  EXPECT_EQ(b.Attr(26, 25), 0x1F);
  EXPECT_EQ(b.Attr(65, 25), 0x1F);
  EXPECT_EQ(b.Attr(66, 25), 0x07);
  EXPECT_EQ(b.pc.Cursor().Column, 30);
  EXPECT_TRUE(b.pc.Cursor().Visible);
}

TEST(AskLine, GivesTheTextAndLeavesRowTwentyFiveBlank) {
  struct Case {
    const char* name;
    std::vector<Key> keys;
    std::string result;
    uint8_t exitKey;
  };
  // Backspace takes the last letter because editing starts at the end of the initial text.
  const Case cases[] = {
      {"Enter keeps the edit", {key::Backspace, key::Enter}, "lov", 13},
      {"Esc gives the initial text back", {key::Ch('x'), key::Esc}, "love", 27},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Browsing b(Shown);
    b.host.Script.assign(c.keys.begin(), c.keys.end());
    ShortString<255> result;
    ASSERT_TRUE(b.Run([&] { result = b.browser.AskLine("Text to find: ", "love"); }));
    EXPECT_EQ(result.View(), c.result);
    EXPECT_EQ(b.browser.LastExitKey, c.exitKey);
    EXPECT_EQ(b.Row(25), std::string(80, ' '));
    // Column 40 lay inside the field and was 1Fh while it was open, so the colour must be reset as
    // well as the text.
    EXPECT_EQ(b.Attr(40, 25), 0x07);
    EXPECT_FALSE(b.pc.Cursor().Visible);
  }
}

// The 32-character prompt fills columns 20 to 51, and the field has five columns, 52 to 56.
TEST(GotoCommand, PromptAndFieldGeometry) {
  Browsing b(Shown);
  EXPECT_FALSE(b.Run([&] { b.browser.GotoCommand(); }));
  EXPECT_EQ(b.Row(25), std::string(19, ' ') + "Entry number to go to (1..312): " + "1    " + std::string(24, ' '));
  EXPECT_EQ(b.Attr(20, 25), 0x0F);
  EXPECT_EQ(b.Attr(51, 25), 0x0F);
  EXPECT_EQ(b.Attr(52, 25), 0x1F);
  EXPECT_EQ(b.Attr(56, 25), 0x1F);
  EXPECT_EQ(b.Attr(57, 25), 0x07);
  EXPECT_EQ(b.pc.Cursor().Column, 53);  // just after the "1" on offer
}

// Each case starts on entry 5; a rejected number needs one more Esc to close the message.
TEST(GotoCommand, AcceptsAndRejectsTypedNumbers) {
  struct Case {
    const char* name;
    std::string kept;  // GotoText when G is pressed
    std::vector<Key> keys;
    uint16_t entry;
    bool message;
    std::string keptAfter;
  };
  // The first character typed replaces the text on offer: with "1" kept, typing 0 leaves "0", not
  // "10".
  auto typed = [](std::string_view text, Key close = key::Enter) {
    std::vector<Key> keys;
    for (char c : text) keys.push_back(key::Ch(c));
    keys.push_back(close);
    return keys;
  };
  auto rejected = [&](std::string_view text) {
    std::vector<Key> keys = typed(text);
    keys.push_back(key::Esc);
    return keys;
  };
  // 65548 is 65536 + 12, so a number cut to 16 bits would pass as entry 12. In the last row Esc
  // brings back "400", which is still checked and rejected, so a second Esc is needed to close the
  // message; with "7" kept, the restored text is valid and nothing appears.
  const Case cases[] = {
      {"zero", "1", rejected("0"), 5, true, "0"},
      {"past the last entry", "1", rejected("313"), 5, true, "313"},
      {"negative", "1", rejected("-1"), 5, true, "-1"},
      {"blank after the digits", "1", rejected("12 "), 5, true, "12 "},
      {"empty", "1", {key::Backspace, key::Enter, key::Esc}, 5, true, ""},
      {"blanks only", "1", rejected("   "), 5, true, "   "},
      {"dollar without digits", "1", rejected("$"), 5, true, "$"},
      {"in range only when cut to 16 bits", "1", rejected("65548"), 5, true, "65548"},
      {"the 1 on offer", "1", {key::Enter}, 1, false, "1"},
      {"blank before the digits", "1", typed(" 12"), 12, false, " 12"},
      {"plus sign", "1", typed("+12"), 12, false, "+12"},
      {"leading zero", "1", typed("012"), 12, false, "012"},
      {"hexadecimal upper case", "1", typed("$C"), 12, false, "$C"},
      {"hexadecimal lower case", "1", typed("$c"), 12, false, "$c"},
      {"the last entry", "1", typed("312"), 312, false, "312"},
      {"Up acts as Enter", "1", typed("12", key::Up), 12, false, "12"},
      {"Down acts as Enter", "1", typed("12", key::Down), 12, false, "12"},
      {"Esc keeps a valid text", "7", typed("99", key::Esc), 5, false, "7"},
      {"Esc keeps a rejected text", "400", {key::Ch('1'), key::Esc, key::Esc}, 5, true, "400"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Browsing b(Shown);
    b.browser.GotoText = c.kept;
    std::vector<std::string> before = b.Rows();
    b.host.Script.assign(c.keys.begin(), c.keys.end());
    ASSERT_TRUE(b.Run([&] { b.browser.GotoCommand(); }));
    EXPECT_EQ(b.host.Script.size(), 0u);
    EXPECT_EQ(b.browser.CurrentEntry, c.entry);
    // The message has gone by now, so this asks whether it appeared at any time during the run.
    EXPECT_EQ(b.Showed(InvalidNumber, 12, 25), c.message);
    EXPECT_EQ(b.browser.GotoText.View(), c.keptAfter);
    // No case asks for entry 5 itself, so 5 means the command went nowhere, and its last key was
    // then an Esc, in the field or at the message.
    EXPECT_EQ(b.browser.LastExitKey == 27, c.entry == 5);
    EXPECT_FALSE(b.pc.Cursor().Visible);
    if (c.entry == 5) {
      EXPECT_EQ(b.Rows(), before);
    } else {
      // A separate store supplies the expected title, so the check does not depend on what the
      // browser loaded.
      EntryStore reference;
      reference.LoadEntry(c.entry);
      EXPECT_EQ(b.Text(b.browser.TitleColumn, b.browser.TopRow, static_cast<int>(reference.EntryLines[1].Length())),
                reference.EntryLines[1].View());
      std::string number = std::to_string(c.entry);
      EXPECT_EQ(b.Text(1, 25, 11), " Num: " + number + std::string(5 - number.size(), ' '));
    }
  }
}

// Pasted text is typed into an open field and does nothing anywhere else: not as commands at an entry, not as
// an answer to the quit question.
TEST(PastedText, TypesIntoAFieldAndIsDroppedElsewhere) {
  // The typed g opens the field that takes the pasted 12, and Enter goes there. Esc then raises
  // the quit question, where the pasted y must be ignored so that the typed n can answer it and q
  // can end the loop.
  Browsing b(Shown);
  b.host.Paste("Quiet please");  // Q would quit, e end, the space page
  b.host.Type({key::Ch('g')});
  b.host.Paste("12");
  b.host.Type({key::Enter, key::Esc});
  b.host.Paste("y");
  b.host.Type({key::Ch('n'), key::Ch('q')});
  ASSERT_TRUE(b.Run([&] { b.browser.CommandLoop(); }));
  EXPECT_EQ(b.browser.CurrentEntry, 12);
  EXPECT_EQ(b.browser.GotoText.View(), "12");
  // Had the pasted y been accepted, the loop would have ended with n and q still unread.
  EXPECT_TRUE(b.host.Script.empty());
}

TEST(GotoCommand, GInTheCommandLoop) {
  Browsing b(Shown);
  b.host.Type("g12");
  b.host.Type({key::Enter, key::Ch('q')});
  ASSERT_TRUE(b.Run([&] { b.browser.CommandLoop(); }));
  EXPECT_EQ(b.browser.CurrentEntry, 12);
}

}  // namespace
