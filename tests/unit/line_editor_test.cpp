// The line editor on the test host: key scripts against the value, exit key and row they leave,
// the field's colours and cursor by display mode, and the line input's start-up questions.
// The prompt stands at column 10 of row 25; the row around it holds dots, so stray writes show.
#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

#include "input/line_input.h"
#include "screen/text_screen.h"
#include "test_host.h"

namespace {

// Runs scripted keys through EditLine and compares the value, exit key, screen row and cursor they
// leave. Editor prepares a machine with a dotted row; its Edit queues the keys and runs one
// EditLine, whose results land in Value and ExitKey. The host's Frames show the field as it was
// during editing, while the live page shows it afterwards. The last test calls InitLineInput on a
// plain TestMachine and logs its video calls.
constexpr uint8_t PromptColumn = 10;
constexpr uint8_t FieldRow = 25;
constexpr std::string_view Prompt = "Name: ";
// The prompt is 6 characters long, so the field starts at column 10 + 6 = 16.
constexpr int FieldColumn = PromptColumn + Prompt.size();

// A script written as text runs and single keys.
std::vector<Key> Keys(std::initializer_list<std::variant<std::string_view, Key>> steps) {
  std::vector<Key> keys;
  for (const auto& step : steps) {
    if (const auto* text = std::get_if<std::string_view>(&step))
      for (char c : *text) keys.push_back(key::Ch(c));
    else
      keys.push_back(std::get<Key>(step));
  }
  return keys;
}

struct Editor : TestMachine {
  explicit Editor(const DisplayProfile& profile = profiles::Vga(), uint8_t callerAttribute = 0x07) : TestMachine(profile) {
    Start();
    pc.Console().TextAttribute = callerAttribute;
    program.screen.PutText(1, FieldRow, 0x07, std::string(80, '.'));
  }
  // One EditLine on the keys; false when they ran out before it ended.
  bool Edit(std::string_view initial, uint8_t width, const std::vector<Key>& keys) {
    Value = initial;
    // Keys are appended, so a second Edit on the same Editor starts with its own keys only if the
    // first used up its script.
    host.Script.insert(host.Script.end(), keys.begin(), keys.end());
    return Run([&] { program.input.EditLine(PromptColumn, FieldRow, width, Prompt, Value, ExitKey); });
  }
  ShortString<255> Value;
  uint8_t ExitKey = 0;
};

// Pads on the right with blanks; a value at or over the width comes back whole, not cut.
std::string Padded(std::string_view value, std::size_t width) {
  std::string s(value);
  if (s.size() < width) s.append(width - s.size(), ' ');
  return s;
}

TEST(LineEditor, KeyScripts) {
  const bool Insert = true, Overwrite = false;
  struct Case {
    const char* name;
    std::string initial;
    uint8_t width;
    bool insertMode;
    std::vector<Key> keys;
    std::string value;
    uint8_t exitKey;
    int position;  // where the cursor stood in the field before the closing key
  };
  // The cursor starts one past the value: "abc" at position 4, a full "abcde" in 5 cells at 6,
  // where x is refused. Typing abcdefg into 5 cells keeps rewriting the last one in overwrite
  // mode, giving abcdg, while insert mode refuses f and g. The first accepted character replaces
  // the initial value, but a rejected ~ uses up that chance, so ~x gives abcx.
  const Case cases[] = {
      {"first key replaces", "abc", 10, Insert, Keys({"x", key::Enter}), "x", 0x0D, 2},
      {"Left then x inserts", "abc", 10, Insert, Keys({key::Left, "x", key::Enter}), "abxc", 0x0D, 4},
      {"Left then x overwrites", "abc", 10, Overwrite, Keys({key::Left, "x", key::Enter}), "abx", 0x0D, 4},
      {"empty initial", "", 10, Insert, Keys({"hi", key::Enter}), "hi", 0x0D, 3},
      {"Esc restores", "abc", 10, Insert, Keys({"xy", key::Backspace, key::Esc}), "abc", 0x1B, 2},
      {"Up ends keeping the edit", "abc", 10, Insert, Keys({key::Left, "x", key::Up}), "abxc", 0x48, 4},
      {"Down ends keeping the value", "abc", 10, Insert, Keys({key::Down}), "abc", 0x50, 4},
      {"overwrite on the last cell", "", 5, Overwrite, Keys({"abcdefg", key::Enter}), "abcdg", 0x0D, 5},
      {"typing on at the last cell", "", 5, Insert, Keys({"abcdefg", key::Enter}), "abcde", 0x0D, 5},
      {"insert into a full field", "abcde", 5, Insert, Keys({key::Home, "x", key::Enter}), "abcde", 0x0D, 1},
      {"initial as long as the field", "abcde", 5, Overwrite, Keys({key::Right, "x", key::Enter}), "abcde", 0x0D, 6},
      {"~ DEL and high bytes rejected", "abc", 10, Insert, Keys({"a~}\x7F\x80\xFF b", key::Enter}), "a} b", 0x0D, 5},
      {"~ first does not replace", "abc", 10, Insert, Keys({"~x", key::Enter}), "abcx", 0x0D, 5},
      {"extended key with a printable code", "abc", 10, Insert, Keys({key::Ext(0x3B), key::PgDn, key::Enter}), "abc", 0x0D, 4},
      {"control key ignored", "abc", 10, Insert, Keys({"\x01\x09", key::Enter}), "abc", 0x0D, 4},
      {"Backspace left of the cursor", "abc", 10, Insert, Keys({key::Left, key::Backspace, "x", key::Enter}), "axc", 0x0D, 3},
      {"Backspace at the first cell", "abc", 10, Insert, Keys({key::Home, key::Backspace, key::Enter}), "abc", 0x0D, 1},
      {"Del under the cursor", "abc", 10, Insert, Keys({key::Home, key::Del, key::Enter}), "bc", 0x0D, 1},
      {"Del past the end", "abc", 10, Insert, Keys({key::Del, key::Enter}), "abc", 0x0D, 4},
      {"Home", "abc", 10, Insert, Keys({key::Home, "x", key::Enter}), "xabc", 0x0D, 2},
      {"End after the value", "abc", 10, Insert, Keys({key::Home, key::End, "x", key::Enter}), "abcx", 0x0D, 5},
      {"End on the last cell", "abcde", 5, Overwrite, Keys({key::Home, key::End, "x", key::Enter}), "abcdx", 0x0D, 5},
      {"Right stops after the value", "ab", 10, Insert,
       Keys({key::Home, key::Right, key::Right, key::Right, key::Right, "x", key::Enter}), "abx", 0x0D, 4},
      {"Right stops on the last cell", "abcde", 5, Overwrite,
       Keys({key::Home, key::Right, key::Right, key::Right, key::Right, key::Right, key::Right, "x", key::Enter}), "abcdx", 0x0D,
       5},
      {"Left stops on the first cell", "ab", 10, Insert, Keys({key::Left, key::Left, key::Left, "x", key::Enter}), "xab", 0x0D,
       2},
      {"Ins switches to overwrite", "", 10, Insert, Keys({"abc", key::Home, key::Ins, "x", key::Enter}), "xbc", 0x0D, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh machine for each case keeps insert mode and unread keys from reaching the next one.
    Editor e;
    e.program.input.InsertMode = c.insertMode;
    ASSERT_TRUE(e.Edit(c.initial, c.width, c.keys));
    EXPECT_EQ(e.Value.View(), c.value);
    EXPECT_EQ(e.ExitKey, c.exitKey);
    // 0x48 and 0x50 are also the codes of 'H' and 'P', so the flag has to confirm that Up or Down
    // ended the edit.
    EXPECT_EQ(e.program.input.ExtendedKey, c.exitKey == 0x48 || c.exitKey == 0x50);

    // Before the closing key: the field showed the edited value, the cursor on its position.
    ASSERT_FALSE(e.host.Frames.empty());
    const TextPage& before = e.host.Frames.back();
    std::string shown;
    for (int i = 0; i < c.width; ++i) shown += static_cast<char>(before.CharAt(FieldColumn + i, FieldRow));
    // Esc is left out because the frame still shows the edit: after x, y and Backspace it holds x,
    // while Value is back to abc.
    if (c.exitKey != 0x1B) {
      EXPECT_EQ(shown, Padded(c.value, c.width));
    }
    // Positions count from 1, so position 2 is column 16 + 2 - 1 = 17.
    EXPECT_EQ(e.host.LastCursor.Column, FieldColumn + c.position - 1);
    EXPECT_EQ(e.host.LastCursor.Row, FieldRow);

    std::string row(80, '.');
    // Column 10 is index 9 of the string. With width 10 the replaced part is 6 + 10 characters,
    // columns 10 to 25, and the dots on both sides must survive.
    row.replace(PromptColumn - 1, Prompt.size() + c.width, std::string(Prompt) + Padded(c.value, c.width));
    EXPECT_EQ(e.Row(FieldRow), row);
    // The final redraw leaves the cursor just past the field, at column 26 for width 10, wherever
    // it stood during the edit.
    EXPECT_EQ(e.pc.Console().WhereX(), FieldColumn + c.width);
  }
}

TEST(LineEditor, InsertModeLastsIntoTheNextPrompt) {
  Editor e;
  ASSERT_TRUE(e.Edit("abc", 10, Keys({key::Ins, key::Enter})));
  EXPECT_FALSE(e.program.input.InsertMode);
  // The same Editor is used again: x overwrites the c. In insert mode these keys would give abxc.
  ASSERT_TRUE(e.Edit("abc", 10, Keys({key::Left, "x", key::Enter})));
  EXPECT_EQ(e.Value.View(), "abx");
}

// The caller's attribute has the blink bit and a background, which the prompt keeps and drops in turn.
TEST(LineEditor, ColoursAndCursorByDisplayMode) {
  DisplayProfile vgaMode2 = profiles::Vga();
  vgaMode2.VideoMode = 2;
  struct Case {
    const char* name;
    DisplayProfile profile;
    uint8_t fieldAttr;
    uint16_t cursorShape;
  };
  // Only the mode 7 case expects the 0x70 field and the 0x0C0D cursor; mode 2 must look the same
  // as mode 3.
  const Case cases[] = {
      {"mono, mode 7", profiles::Mono(), 0x70, 0x0C0D},
      {"vga, mode 3", profiles::Vga(), 0x1F, 0x0607},
      {"cga, mode 3", profiles::Cga(), 0x1F, 0x0607},
      {"vga, mode 2", vgaMode2, 0x1F, 0x0607},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Editor e(c.profile, 0xCE);
    // Hidden first, so the Visible check below passes only if EditLine turns the cursor on itself.
    e.program.screen.HideCursor();
    // With no closing key the script runs out, and the page keeps its editing colours for the
    // checks that follow.
    EXPECT_FALSE(e.Edit("ab", 5, Keys({key::Left})));  // still editing
    EXPECT_EQ(e.pc.CursorShape, c.cursorShape);
    EXPECT_TRUE(e.pc.Cursor().Visible);
    // 0xCE is background 4 with the blink bit set and foreground 14. In 0x4F the background stays,
    // the blink bit is gone and the foreground is 15.
    for (int column = PromptColumn; column < FieldColumn; ++column) EXPECT_EQ(e.Attr(column, FieldRow), 0x4F) << column;
    for (int column = FieldColumn; column < FieldColumn + 5; ++column) EXPECT_EQ(e.Attr(column, FieldRow), c.fieldAttr) << column;
    // The first cell after the field keeps the attribute of the dots, so the field colour stops at
    // its width.
    EXPECT_EQ(e.Attr(FieldColumn + 5, FieldRow), 0x07);
    EXPECT_EQ(e.Text(PromptColumn, FieldRow, 11), "Name: ab   ");
  }
}

TEST(LineEditor, AfterwardsPromptAndValueStandInTheCallersAttribute) {
  Editor e(profiles::Vga(), 0xCE);
  ASSERT_TRUE(e.Edit("abc", 8, Keys({key::Backspace, key::Enter})));
  // Sixteen cells from column 9: one dot, 6 of prompt, 8 of field and one dot. Backspace as the
  // first key removes only the c; it does not replace the value.
  EXPECT_EQ(e.Text(PromptColumn - 1, FieldRow, 16), ".Name: ab      .");
  for (int column = PromptColumn; column < FieldColumn + 8; ++column) EXPECT_EQ(e.Attr(column, FieldRow), 0xCE) << column;
  EXPECT_EQ(e.Attr(FieldColumn + 8, FieldRow), 0x07);
  EXPECT_EQ(e.pc.Console().TextAttribute, 0xCE);
}

TEST(LineInputStart, AsksAllThreeQuestionsInOrderAndSetsTheRetraceWait) {
  // A CGA that answers just the state size question shows that one answer is enough to turn the
  // retrace wait off.
  DisplayProfile onlyStateSize = profiles::Cga();
  onlyStateSize.AnswersStateSize = true;
  // A mono screen beside an answering EGA shows that MonoScreen and CheckSnow are decided
  // separately.
  DisplayProfile monoWithEga = profiles::Mono();
  monoWithEga.EgaDisplayMode = 1;
  struct Case {
    const char* name;
    DisplayProfile profile;
    bool monoScreen;
    bool checkSnow;
  };
  const Case cases[] = {
      {"vga answers all", profiles::Vga(), false, false},
      {"ega answers the last", profiles::Ega(), false, false},
      {"mcga answers the second", profiles::Mcga(), false, false},
      {"only the first answered", onlyStateSize, false, false},
      {"cga answers none", profiles::Cga(), false, true},
      {"mono answers none", profiles::Mono(), true, true},
      {"mono on an ega", monoWithEga, true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TestMachine m(c.profile);
    // Starts from the opposite of the expected value, so the check fails if InitLineInput leaves
    // CheckSnow alone.
    m.pc.Console().CheckSnow = !c.checkSnow;
    std::vector<Registers> calls;
    // The log is attached after the machine is built, so it holds only the calls InitLineInput
    // makes.
    m.pc.VideoCalls = &calls;
    m.program.input.InitLineInput();
    EXPECT_EQ(m.program.input.MonoScreen, c.monoScreen);
    EXPECT_EQ(m.pc.Console().CheckSnow, c.checkSnow);
    // One call for the video mode, then the three questions. The count is the same for every
    // profile, so an early answer does not cut the questions short.
    ASSERT_EQ(calls.size(), 4u);
    EXPECT_EQ(calls[0].ah(), 0x0F);
    EXPECT_EQ(calls[1].ax, 0x1C00);
    EXPECT_EQ(calls[1].cx, 0x0007);
    EXPECT_EQ(calls[2].ax, 0x1200);
    EXPECT_EQ(calls[2].bl(), 0x32);
    EXPECT_EQ(calls[3].ah(), 0x12);
    EXPECT_EQ(calls[3].bl(), 0x10);
    EXPECT_EQ(calls[3].cx, 0xFFFF);
  }
}

}  // namespace
