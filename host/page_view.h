// Where the 80 x 25 page stands on the terminal, and how the PC's cursor is shown there. On a terminal of
// exactly 24 rows one page row is left out when it shows nothing: row 24 if it can be spared, else row 2.
// Terminal rows and columns are 0-based; page rows and columns 1-based as the PC gives them. No curses here.
#pragma once

#include "host/cell_look.h"
#include "platform/host.h"
#include "platform/text_page.h"

struct PageView {
  bool Fits = false;  // false: the size notice shows instead
  int Top = 0;        // the terminal row of page row 1
  int Left = 0;       // the terminal column of page column 1
  int Omitted = 0;    // the page row left out, 0 for none; the rows below it move up one

  // The terminal row that shows a page row, -1 when it is not shown.
  int TerminalRow(int pageRow) const;
};

// The page on a terminal of width x height: centred where all of it fits; on 24 rows with one blank row
// left out; else the notice.
PageView ViewFor(const TextPage& page, const LookTable& looks, int width, int height);

// Whether all 80 cells of a page row show as blanks on one background: no character, no underline, the
// same background (the foreground where reversed) in every cell.
bool RowShowsBlank(const TextPage& page, const LookTable& looks, int row);

// The DECSCUSR style for the cursor: an underline (3) when it starts in the lower half of the cell, else a
// block (1); both blink, as on the PC.
int CursorStyleFor(const CursorView& cursor);

// Whether the cursor is to be shown, and where: false when hidden, off the page or on a row not shown.
bool CursorCell(const CursorView& cursor, const PageView& view, int& row, int& column);
