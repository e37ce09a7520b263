// The category menu: a panel listing the eleven categories under the title, with a highlight bar.
// With the built-in names it covers columns 20 to 61, rows 5 to 22; item i stands on row i + 9.
#include <algorithm>

#include "browser/browser.h"
#include "input/line_input.h"
#include "input/text_helpers.h"
#include "screen/text_screen.h"

// Lets the user move a highlight bar over the categories and jumps to the first entry of the one
// chosen. MenuCommand works out the panel's place, draws the list once and then repaints just two
// rows for each move. MenuChoice links the steps: both row painters read it, and it outlives the
// panel, so the next opening starts on the same item. MenuLeft has to be set before either painter
// runs.
uint8_t Browser::ItemRow(uint8_t item) { return static_cast<uint8_t>(item + 9); }

namespace {

// The blanks that fill an item out to 28 characters; none for a longer name.
uint8_t PaddingFor(const ShortString<40>& name) { return static_cast<uint8_t>(name.Length() < 28 ? 28 - name.Length() : 0); }

}  // namespace

// For names of up to 28 characters this covers the same 31 cells as the selected form, so the
// first of the three blanks wipes the mark and the padding removes the bar's background.
void Browser::DrawItem() {
  ShortString<255> text = FillString(' ', 3);
  text.Append(CategoryName[MenuChoice]);
  text.Append(FillString(' ', PaddingFor(CategoryName[MenuChoice])));
  screen_.PutColoured(static_cast<uint8_t>(MenuLeft + 6), ItemRow(MenuChoice), ItemFg, PanelBg, text);
}

void Browser::DrawSelectedItem() {
  uint8_t row = ItemRow(MenuChoice);
  screen_.PutColoured(static_cast<uint8_t>(MenuLeft + 6), row, AccentFg, SelectBg, "\x10");
  ShortString<255> text = FillString(' ', 2);
  text.Append(CategoryName[MenuChoice]);
  text.Append(FillString(' ', PaddingFor(CategoryName[MenuChoice])));
  screen_.PutColoured(static_cast<uint8_t>(MenuLeft + 7), row, BrightFg, SelectBg, text);
}

void Browser::MenuCommand() {
  std::size_t longest = 0;
  for (std::size_t i = 1; i <= 11; ++i) longest = std::max(longest, CategoryName[i].Length());
  MenuWidth = static_cast<uint8_t>(longest + 2);
  // With a longest name of 26 characters MenuWidth is 28, the left edge 52 / 2 - 6 = 20 and the
  // right edge 61; the 42-cell strips below fit exactly this width.
  MenuLeft = static_cast<uint8_t>((80 - MenuWidth) / 2 - 6);
  uint8_t right = static_cast<uint8_t>(MenuLeft + MenuWidth + 13);

  screen_.HideCursor();
  screen_.OpenPanel(MenuLeft, 5, right, 22, 15, PanelBg, 0);
  screen_.PutColoured(MenuLeft, 5, AccentFg, PanelBg, FillString(0xDF, 42));
  screen_.PutColoured(MenuLeft, 6, BrightFg, PanelBg, FillString(' ', 42));
  screen_.PutCentred(MenuLeft, static_cast<uint8_t>(right + 1), 6, BrightFg, PanelBg, TitleText);
  screen_.PutCentred(MenuLeft, static_cast<uint8_t>(right + 1), 7, BrightFg, PanelBg, SubtitleText);
  screen_.PutColoured(MenuLeft, 8, AccentFg, PanelBg, FillString(0xC4, 42));
  for (uint8_t i = 1; i <= 11; ++i) {
    ShortString<255> item = FillString(' ', 2);
    item.Append(CategoryName[i]);
    screen_.PutColoured(static_cast<uint8_t>(MenuLeft + 7), ItemRow(i), ItemFg, PanelBg, item);
  }
  screen_.PutCentred(MenuLeft, right, 22, ItemFg, PanelBg, "- Esc to exit -");
  DrawSelectedItem();

  uint8_t key;
  for (;;) {
    key = UpCase(input_.ReadKeystroke());
    if (input_.ExtendedKey) {
      uint8_t next = MenuChoice;
      switch (key) {
        case keys::Up: next = MenuChoice == 1 ? 11 : MenuChoice - 1; break;
        case keys::Down: next = MenuChoice == 11 ? 1 : MenuChoice + 1; break;
        case keys::Home: next = 1; break;
        case keys::End: next = 11; break;
        default: continue;
      }
      // The old row is repainted before MenuChoice changes, since both painters take their row and
      // name from it.
      DrawItem();
      MenuChoice = next;
      DrawSelectedItem();
      continue;
    }
    if (key == keys::Enter || key == keys::Esc || key == 'Q') break;
  }

  screen_.ClosePanel();
  // Q chooses the highlighted category just as Enter does; Esc keeps CurrentEntry, whose lines the
  // store still holds.
  if (key != keys::Esc) {
    CurrentEntry = CategoryStart[MenuChoice];
    store_.LoadEntry(CurrentEntry);
  }
  DrawEntry();
  DrawBars();
}
