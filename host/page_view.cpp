#include "host/page_view.h"

namespace {
constexpr int PageRows = TextPage::Rows, PageColumns = TextPage::Columns;
}

int PageView::TerminalRow(int pageRow) const {
  if (!Fits || pageRow < 1 || pageRow > PageRows) return -1;
  return Top + pageRow - 1;
}

PageView ViewFor(int width, int height) {
  PageView view;
  if (width < PageColumns || height < PageRows) return view;
  view.Fits = true;
  view.Top = (height - PageRows) / 2;
  view.Left = (width - PageColumns) / 2;
  return view;
}

int CursorStyleFor(const CursorView& cursor) { return cursor.StartLine >= cursor.CellHeight / 2 ? 3 : 1; }

bool CursorCell(const CursorView& cursor, const PageView& view, int& row, int& column) {
  if (!cursor.Visible || cursor.Column < 1 || cursor.Column > PageColumns) return false;
  row = view.TerminalRow(cursor.Row);
  column = view.Left + cursor.Column - 1;
  return row >= 0;
}
