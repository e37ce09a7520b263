// The F and R commands: a text looked for in all entries or in the category on screen, letters a to z
// matched in either case. Entry numbers are 1-based and unsigned; lines count from 1, match positions
// from 1 within the line; screen positions are 1-based, column first.
#include "browser/browser.h"
#include "input/line_input.h"
#include "input/text_helpers.h"
#include "screen/text_screen.h"
#include "store/categories.h"

uint16_t Browser::CategoryFirst() {
  return CategoryEntries(CategoryStart, CategoryOf(CategoryStart, CurrentEntry), EntryCount).First;
}

uint16_t Browser::CategoryLast() {
  return CategoryEntries(CategoryStart, CategoryOf(CategoryStart, CurrentEntry), EntryCount).Last;
}

void Browser::SearchFailed() {
  std::string_view message;
  if (RepeatSearch)
    message = GlobalSearch ? "- Repeat (global) search unsuccessful -" : "- Repeat (local) search unsuccessful -";
  else
    message = GlobalSearch ? "- Global search unsuccessful -" : "- Local search unsuccessful -";
  screen_.PutCentred(1, 80, 25, 14, 0, message);
}

void Browser::FindCommand() {
  ConsoleDriver& console = pc_.Console();
  bool firstPass = true;
  LastExitKey = 0;

  if (!RepeatSearch) {
    SearchText = AskLine("Text to find: ", SearchText);
    if (LastExitKey == keys::Esc) {
      DrawBars();
      return;
    }
    SearchKey = UpperCopy(SearchText);

    ClearStatusLine();
    console.TextAttribute = TextScreen::MakeAttr(7, 0);
    screen_.MoveCursor(25, 25);
    console.Write("<G>lobal or <L>ocal search? ");
    console.Write(GlobalSearch ? "G" : "L");
    screen_.MoveCursor(static_cast<uint8_t>(screen_.CursorColumn() - 1), screen_.CursorRow());
    screen_.ShowCursor();
    uint8_t key = AskKey("GL", false);
    if (key == keys::Esc) LastExitKey = keys::Esc;
    if (key == 'G') GlobalSearch = true;
    if (key == 'L') GlobalSearch = false;
    screen_.HideCursor();
    ClearStatusLine();
  }

  // From here every way out leaves EntryLines holding the entry on screen.
  if (LastExitKey == keys::Esc) {
    store_.LoadEntry(CurrentEntry);
    DrawBars();
    return;
  }

  ClearStatusLine();
  screen_.PutText(32, 25, TextScreen::MakeAttr(7, 0), "Searching (    )");
  bool found = false;
  uint8_t position = 0;

  if (RepeatSearch)
    SearchEntry = CurrentEntry;
  else if (GlobalSearch)
    SearchEntry = 0;
  else
    SearchEntry = static_cast<uint16_t>(CategoryFirst() - 1);
  uint16_t lastEntry = GlobalSearch ? EntryCount : CategoryLast();

  while (!found && SearchEntry <= lastEntry) {
    if (firstPass && RepeatSearch) {
      // A repeat first looks at the rest of the entry on screen, after the line of the last match.
      firstPass = false;
    } else {
      SearchLine = 0;
      ++SearchEntry;
      if (SearchEntry % 10 == 0) {
        if (console.KeyPressed()) {
          uint8_t key = input_.ReadKeystroke();
          if (key == keys::Esc && !input_.ExtendedKey) {
            store_.LoadEntry(CurrentEntry);
            DrawBars();
            return;
          }
        }
        screen_.PutText(43, 25, TextScreen::MakeAttr(7, 0), NumberText(SearchEntry, 4));
      }
      if (SearchEntry > lastEntry) break;
    }

    store_.LoadEntry(SearchEntry);
    while (!found && SearchLine < store_.LineCount) {
      ++SearchLine;
      position = FindText(SearchKey, UpperCopy(store_.EntryLines[SearchLine]));
      found = position > 0;
    }
  }

  if (found) {
    CurrentEntry = SearchEntry;
    DrawEntry();
    // DrawEntry puts the heading's first character at TitleColumn and every other line's at BodyColumn + 1.
    uint8_t base = SearchLine == 1 ? static_cast<uint8_t>(TitleColumn - 1) : BodyColumn;
    uint8_t row = static_cast<uint8_t>(TopRow + SearchLine - 1);
    for (std::size_t i = 1; i <= SearchText.Length(); ++i) {
      uint8_t column = static_cast<uint8_t>(base + position + i - 1);
      char ch = static_cast<char>(screen_.ReadCell(column, row));
      screen_.PutText(column, row, HighlightAttribute, std::string_view(&ch, 1));
    }
    DrawBars();
  } else {
    store_.LoadEntry(CurrentEntry);
    ClearStatusLine();
    SearchFailed();
    console.Delay(1500);
    DrawBars();
  }
}
