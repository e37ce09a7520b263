// The entry view: the decoded entry laid out in rows 2 to 24, and the two bars around it.
#include <array>
#include <string>

#include "browser/browser.h"
#include "generated/version.h"
#include "screen/text_screen.h"
#include "store/categories.h"
#include "store/entry_layout.h"

namespace {

constexpr std::string_view Notice = " Cordalune " CORDALUNE_VERSION " reader ";
constexpr std::string_view TopCommands = "<I>nfo, <M>enu ";
constexpr std::string_view BottomCommands = "Home/End, <F>ind, <R>epeat, <G>o to, <P>rint, <T>o file, <Q>uit ";
// The bottom bar is 16 cells of number and arrows plus these 64, exactly 80 in all; a changed key
// hint must keep that sum.
static_assert(Notice.size() + TopCommands.size() <= 80 && BottomCommands.size() == 64);

}  // namespace

// Works on the lines already in the store, so LoadEntry has to come first. FindCommand later uses
// the layout fields set here to locate the cells of a match.
void Browser::DrawEntry() {
  screen_.FillArea(1, 2, 80, 24, 7, 0, ' ');
  std::array<int, 25> lengths{};
  for (std::size_t i = 1; i <= store_.LineCount; ++i) lengths[i - 1] = static_cast<int>(store_.EntryLines[i].Length());
  EntryLayout layout = LayOutEntry(std::span<const int>(lengths.data(), store_.LineCount));
  TitleColumn = static_cast<uint8_t>(layout.TitleColumn);
  BodyColumn = static_cast<uint8_t>(layout.BodyColumn);
  TopRow = static_cast<uint8_t>(layout.TopRow);
  // Body lines take the console's current attribute, so a command that changes it must put it
  // back, as InfoCommand does.
  uint8_t textAttribute = pc_.Console().TextAttribute;
  for (std::size_t i = 1; i <= store_.LineCount; ++i) {
    uint8_t row = static_cast<uint8_t>(TopRow + i - 1);
    if (i == 1)
      screen_.PutText(TitleColumn, row, TextScreen::MakeAttr(12, 0), store_.EntryLines[i]);
    else
      screen_.PutText(static_cast<uint8_t>(BodyColumn + 1), row, textAttribute, store_.EntryLines[i]);
  }
  DrawBars();
}

void Browser::DrawBars() {
  ShortString<80> top(Notice);
  while (top.Length() < 80 - TopCommands.size()) top.Append(' ');
  top.Append(TopCommands);
  screen_.PutText(1, 1, TextScreen::MakeAttr(0, 7), top);

  ShortString<80> bottom(" Num: ");
  // Width 1 puts no blanks in front; the padding comes after, so the arrows stay at column 12 for
  // entry 7 as for entry 312.
  bottom.Append(NumberText(CurrentEntry, 1));
  while (bottom.Length() < 10) bottom.Append(' ');
  bottom.Append(' ');
  bottom.Append(std::string_view("\x18/\x19", 3));
  bottom.Append(", ");
  bottom.Append(BottomCommands);
  screen_.PutCentred(1, 80, 25, 0, 7, bottom);

  ShortString<80> caption(std::string_view("\x15-", 2));
  caption.Append(CategoryName[CategoryOf(CategoryStart, CurrentEntry)]);
  // Drawn after the top bar, whose 80 cells would otherwise cover it.
  screen_.PutCentred(23, 64, 1, 0, 7, caption);
}

// A number wider than the width is kept whole: 12 in width 4 gets two blanks in front, 312 in
// width 1 stays 312.
ShortString<255> Browser::NumberText(int32_t value, int16_t width) {
  std::string digits = std::to_string(value);
  ShortString<255> text;
  for (int16_t i = static_cast<int16_t>(digits.size()); i < width; ++i) text.Append(' ');
  text.Append(digits);
  return text;
}
