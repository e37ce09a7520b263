// Where the 80 x 25 page stands on the terminal, and how the PC's cursor is shown there.
// Terminal rows and columns are 0-based; page rows and columns 1-based as the PC gives them. No curses here.
#pragma once

#include "platform/host.h"

struct PageView {
  bool Fits = false;  // false: the size notice shows instead
  int Top = 0;        // the terminal row of page row 1
  int Left = 0;       // the terminal column of page column 1

  // The terminal row that shows a page row, -1 when it is not shown.
  int TerminalRow(int pageRow) const;
};

// The page centred on a terminal of width x height.
PageView ViewFor(int width, int height);

// The DECSCUSR style for the cursor: an underline (3) when it starts in the lower half of the cell, else a
// block (1); both blink, as on the PC.
int CursorStyleFor(const CursorView& cursor);

// Whether the cursor is to be shown, and where: false when hidden, off the page or on a row not shown.
bool CursorCell(const CursorView& cursor, const PageView& view, int& row, int& column);
