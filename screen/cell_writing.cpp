// Characters and attributes written straight into the page, never through the BIOS or the console.
// Runs do not stop at column 80: they go on at column 1 of the next row.
#include "screen/text_screen.h"

// Writes text, attributes and frames into the page, where a cell is two bytes, the character first
// and its attribute after it. CellAddress turns a position into a byte offset: column 1 of row 1
// gives 0, column 80 of row 25 gives 24 * 160 + 158 = 3998. PutText, PutChars and PaintCells do
// the writing, in one bulk call while AvoidSnow is off and cell by cell through Guarded while it
// is on. The areas, frames and coloured texts below are built from these three, so they inherit
// both paths.
std::size_t TextScreen::CellAddress(uint8_t column, uint8_t row) {
  return static_cast<std::size_t>((row - 1) * 160 + (column - 1) * 2);
}

// Waits until a horizontal retrace begins, or goes at once during a vertical one.
void TextScreen::WaitForRetrace() {
  uint8_t status = pc_.InPort(Pc::StatusPort);
  while ((status & 0x08) == 0) {
    // A retrace already under way may be nearly over, so the outer loop lets it end first and only
    // then waits for the next one to begin.
    if ((status & 0x01) == 0) {
      while ((pc_.InPort(Pc::StatusPort) & 0x01) == 0) {
      }
      return;
    }
    status = pc_.InPort(Pc::StatusPort);
  }
}

// Without snow to avoid, a run is written in one pass: an entry's page is some two thousand cells.
void TextScreen::PutText(uint8_t column, uint8_t row, uint8_t attr, std::string_view s) {
  TextPage& page = pc_.Page();
  std::size_t cell = CellAddress(column, row);
  if (!AvoidSnow) {
    page.WriteCells(cell, s, attr);
    return;
  }
  for (char c : s) {
    // Both bytes of a cell go under one wait, so each cell costs one retrace and not two.
    Guarded([&] {
      page.Write(cell, static_cast<uint8_t>(c));
      page.Write(cell + 1, attr);
    });
    cell += 2;
  }
}

// Touches the even bytes only: the cells keep the attributes they had.
void TextScreen::PutChars(uint8_t column, uint8_t row, std::string_view s) {
  TextPage& page = pc_.Page();
  std::size_t cell = CellAddress(column, row);
  if (!AvoidSnow) {
    page.WriteEveryOther(cell, s);
    return;
  }
  for (char c : s) {
    Guarded([&] { page.Write(cell, static_cast<uint8_t>(c)); });
    cell += 2;
  }
}

void TextScreen::PaintCells(uint8_t column, uint8_t row, uint8_t attr, uint16_t count) {
  TextPage& page = pc_.Page();
  std::size_t cell = CellAddress(column, row);
  if (!AvoidSnow) {
    page.FillEveryOther(cell + 1, attr, count);
    return;
  }
  for (uint16_t i = 0; i < count; ++i) {
    Guarded([&] { page.Write(cell + 1, attr); });
    cell += 2;
  }
}

void TextScreen::PaintArea(uint8_t left, uint8_t top, uint8_t right, uint8_t bottom, uint8_t fg, uint8_t bg) {
  // The background goes to the high four bits, so 14 on 1 gives 1Eh.
  uint8_t attr = MakeAttr(fg, bg);
  uint8_t width = static_cast<uint8_t>(right - left + 1);
  // The counter is an int so that the loop also ends when bottom is 255.
  for (int row = top; row <= bottom; ++row) PaintCells(left, static_cast<uint8_t>(row), attr, width);
}

// Unlike FillString (the text helpers'), a count past 80 gives one copy, not a cut at the capacity.
ShortString<80> TextScreen::RepeatChar(uint8_t count, uint8_t ch) {
  ShortString<80> s;
  uint8_t copies = count > 80 ? 1 : count;
  for (uint8_t i = 0; i < copies; ++i) s.Append(ch);
  return s;
}

void TextScreen::BlankArea(int16_t left, int16_t top, int16_t right, int16_t bottom, uint8_t fg, uint8_t bg) {
  // With left at 1 or more the width now stays within 80; past that RepeatChar would give a single
  // blank.
  if (right > 80) right = 80;
  uint8_t attr = MakeAttr(fg, bg);
  for (int16_t row = top; row <= bottom; ++row)
    PutText(static_cast<uint8_t>(left), static_cast<uint8_t>(row), attr, RepeatChar(static_cast<uint8_t>(right - left + 1), ' '));
}

namespace {

// FrameStyle fills this by position, so the order of the members matters.
struct FrameChars {
  uint8_t TopLeft, TopRight, BottomLeft, BottomRight, Horizontal, Vertical;
};

// Styles 3 and 4 mix the sides of 1 and 2: style 3 has the horizontal of 1 and the vertical of 2,
// style 4 the reverse.
FrameChars FrameStyle(int16_t style) {
  switch (style) {
    case 0: return {0x20, 0x20, 0x20, 0x20, 0x20, 0x20};
    case 1: return {0xDA, 0xBF, 0xC0, 0xD9, 0xC4, 0xB3};
    case 2: return {0xC9, 0xBB, 0xC8, 0xBC, 0xCD, 0xBA};
    case 3: return {0xD6, 0xB7, 0xD3, 0xBD, 0xC4, 0xBA};
    case 4: return {0xD5, 0xB8, 0xD4, 0xBE, 0xCD, 0xB3};
    default: {
      // A style above 4 is itself the character for all six places: 2Ah draws a frame of
      // asterisks.
      uint8_t c = static_cast<uint8_t>(style & 0xFF);
      return {c, c, c, c, c, c};
    }
  }
}

// The view points at the caller's byte, which must outlive it.
std::string_view One(const uint8_t& ch) { return {reinterpret_cast<const char*>(&ch), 1}; }

}  // namespace

void TextScreen::DrawFrame(int16_t left, int16_t top, int16_t right, int16_t bottom, uint8_t fg, uint8_t bg, int16_t style) {
  FrameChars f = FrameStyle(style);
  uint8_t attr = MakeAttr(fg, bg);
  auto at = [](int16_t v) { return static_cast<uint8_t>(v); };
  // The corners are left out: columns 10 to 20 need 9 characters between them.
  ShortString<80> horizontal = RepeatChar(static_cast<uint8_t>(right - left - 1), f.Horizontal);
  PutText(at(left), at(top), attr, One(f.TopLeft));
  PutText(at(left + 1), at(top), attr, horizontal);
  PutText(at(right), at(top), attr, One(f.TopRight));
  for (int16_t row = static_cast<int16_t>(top + 1); row <= bottom - 1; ++row) {
    PutText(at(left), at(row), attr, One(f.Vertical));
    PutText(at(right), at(row), attr, One(f.Vertical));
  }
  PutText(at(left), at(bottom), attr, One(f.BottomLeft));
  PutText(at(left + 1), at(bottom), attr, horizontal);
  PutText(at(right), at(bottom), attr, One(f.BottomRight));
}

void TextScreen::FramedArea(int16_t left, int16_t top, int16_t right, int16_t bottom, uint8_t fg, uint8_t bg, int16_t style) {
  BlankArea(left, top, right, bottom, fg, bg);
  // The frame stands one column inside the blanked area on both sides, but on its top and bottom
  // rows: an area of columns 10 to 30 is framed at 11 and 29.
  DrawFrame(static_cast<int16_t>(left + 1), top, static_cast<int16_t>(right - 1), bottom, fg, bg, style);
}

void TextScreen::PutColoured(uint8_t column, uint8_t row, uint8_t fg, uint8_t bg, std::string_view s) {
  PutText(column, row, MakeAttr(fg, bg), s.substr(0, 80));
}

void TextScreen::PutCentred(uint8_t left, uint8_t right, uint8_t row, uint8_t fg, uint8_t bg, std::string_view s) {
  std::string_view t = s.substr(0, 80);
  int16_t span = static_cast<int16_t>(right - left + 1);
  int16_t length = static_cast<int16_t>(t.size());
  // A text as wide as the span or wider starts at left and may run past right. Otherwise an odd
  // blank goes to the right: 5 characters in columns 1 to 80 start at 1 + 75 / 2 = 38.
  if (length >= span)
    PutColoured(left, row, fg, bg, t);
  else
    PutColoured(static_cast<uint8_t>(left + (span - length) / 2), row, fg, bg, t);
}
