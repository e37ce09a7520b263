// The page's place on the terminal and the cursor's look there. Terminal rows and columns 0-based, page rows
// and columns 1-based.
#include "host/page_view.h"

namespace {
constexpr int PageRows = TextPage::Rows, PageColumns = TextPage::Columns;
}

int PageView::TerminalRow(int pageRow) const {
  if (!Fits || pageRow < 1 || pageRow > PageRows || pageRow == Omitted) return -1;
  // With Top 0 and Omitted 24, page row 25 lands on terminal row 23.
  return Top + pageRow - 1 - (Omitted != 0 && pageRow > Omitted ? 1 : 0);
}

namespace {

// What a blank cell shows: its background, or its foreground where reversed (brightened by bold on some
// terminals), and blinking, which some terminals show as a bright background.
struct Backdrop {
  int Colour;
  bool Reverse, Bold, Blink;
  bool operator==(const Backdrop&) const = default;
};

bool ShowsNoCharacter(uint8_t ch, const CellLook& look) { return look.Blank || ch == 0x00 || ch == 0x20 || ch == 0xFF; }

Backdrop BackdropOf(const CellLook& look) {
  // Blank looks all compare equal, whatever colours they carry.
  if (look.Blank) return {-1, false, false, false};
  if (look.Reverse) return {look.Foreground, true, look.Bold, look.Blink};
  return {look.Background, false, false, look.Blink};
}

}  // namespace

bool RowShowsBlank(const TextPage& page, const LookTable& looks, int row) {
  Backdrop first{};
  for (int column = 1; column <= PageColumns; ++column) {
    const CellLook& look = looks[page.AttrAt(column, row)];
    // An underline shows even beneath a space, so it counts as content unless the look is Blank.
    if (!ShowsNoCharacter(page.CharAt(column, row), look) || (look.Underline && !look.Blank)) return false;
    Backdrop backdrop = BackdropOf(look);
    if (column == 1)
      first = backdrop;
    else if (backdrop != first)
      return false;
  }
  return true;
}

PageView ViewFor(const TextPage& page, const LookTable& looks, int width, int height) {
  PageView view;
  if (width < PageColumns || height < PageRows - 1) return view;
  view.Left = (width - PageColumns) / 2;
  if (height >= PageRows) {
    view.Fits = true;
    // An odd spare row goes below: height 28 gives Top 1 and two rows beneath.
    view.Top = (height - PageRows) / 2;
    return view;
  }
  // Reached only at exactly 24 rows, so Top stays 0.
  for (int row : {PageRows - 1, 2})
    if (RowShowsBlank(page, looks, row)) {
      view.Fits = true;
      view.Omitted = row;
      return view;
    }
  return view;
}

int CursorStyleFor(const CursorView& cursor) { return cursor.StartLine >= cursor.CellHeight / 2 ? 3 : 1; }

// Row and column mean something only on true: a row not shown still sets them, to -1 and a real
// column.
bool CursorCell(const CursorView& cursor, const PageView& view, int& row, int& column) {
  if (!cursor.Visible || cursor.Column < 1 || cursor.Column > PageColumns) return false;
  row = view.TerminalRow(cursor.Row);
  column = view.Left + cursor.Column - 1;
  return row >= 0;
}
