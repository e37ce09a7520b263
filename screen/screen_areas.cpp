// Rectangles of the page saved and restored, single cells read, areas filled, and panels
// that remember what they covered and where the cursor was. Saved cells are kept row after row,
// character then attribute, exactly as in the page.
#include <new>

#include "screen/text_screen.h"

// Copies rectangles between the page and plain buffers, and builds a stack of panels on that.
// PushPanel saves the covered cells and the cursor in a PanelRecord from the Pc's heap, OpenPanel
// then draws over them, and ClosePanel puts back the newest record and frees it. Panels must
// therefore be closed in the reverse of the order they were opened. The cursor's start line set
// here depends on VideoSegment, so DetectScreen has to run first.
void TextScreen::StartPanels() {
  CursorStartLine = VideoSegment == MonoSegment ? 12 : 6;
  ShadowFg = 3;
  ShadowBg = 0;
}

void TextScreen::CopyFromScreen(std::size_t source, uint8_t* destination, uint16_t count) {
  const TextPage& page = pc_.Page();
  for (std::size_t i = 0; i < count * std::size_t{2}; i += 2) {
    uint8_t ch = 0, attr = 0;
    // Only the two page reads happen inside the guarded access; storing them in the buffer can
    // wait until after it.
    Guarded([&] {
      ch = page.Read(source + i);
      attr = page.Read(source + i + 1);
    });
    destination[i] = ch;
    destination[i + 1] = attr;
  }
}

void TextScreen::CopyToScreen(const uint8_t* source, std::size_t destination, uint16_t count) {
  TextPage& page = pc_.Page();
  for (std::size_t i = 0; i < count * std::size_t{2}; i += 2) {
    uint8_t ch = source[i], attr = source[i + 1];
    Guarded([&] {
      page.Write(destination + i, ch);
      page.Write(destination + i + 1, attr);
    });
  }
}

// The buffer needs width * rows * 2 bytes. For columns 10 to 20 from row 5, row 7 starts at byte 2
// * 11 * 2 = 44.
void TextScreen::SaveArea(uint8_t left, uint8_t top, uint8_t right, uint8_t bottom, uint8_t* buffer) {
  uint8_t width = static_cast<uint8_t>(right - left + 1);
  for (int row = top; row <= bottom; ++row)
    CopyFromScreen(CellAddress(left, static_cast<uint8_t>(row)), buffer + (row - top) * width * 2, width);
}

// Takes the same rectangle the buffer was saved with, since the row offsets are worked out from it
// again.
void TextScreen::RestoreArea(uint8_t left, uint8_t top, uint8_t right, uint8_t bottom, const uint8_t* buffer) {
  uint8_t width = static_cast<uint8_t>(right - left + 1);
  for (int row = top; row <= bottom; ++row)
    CopyToScreen(buffer + (row - top) * width * 2, CellAddress(left, static_cast<uint8_t>(row)), width);
}

uint8_t TextScreen::ReadCell(uint8_t column, uint8_t row, uint8_t& attr) {
  uint8_t cell[2];
  SaveArea(column, row, column, row, cell);
  attr = cell[1];
  return cell[0];
}

uint8_t TextScreen::ReadCell(uint8_t column, uint8_t row) {
  uint8_t attr = 0;
  return ReadCell(column, row, attr);
}

void TextScreen::FillArea(uint8_t left, uint8_t top, uint8_t right, uint8_t bottom, uint8_t fg, uint8_t bg, uint8_t ch) {
  auto width = static_cast<uint8_t>(right - left + 1);
  // One pass a row where that leaves what painting and then writing would: every cell gets both (past
  // 80 columns only one character is written).
  if (!AvoidSnow && width <= 80) {
    uint8_t attr = MakeAttr(fg, bg);
    for (int row = top; row <= bottom; ++row) pc_.Page().FillCells(CellAddress(left, static_cast<uint8_t>(row)), ch, attr, width);
    return;
  }
  // PutChars leaves attributes alone, so the colours need a pass of their own.
  PaintArea(left, top, right, bottom, fg, bg);
  ShortString<80> s = RepeatChar(width, ch);
  for (int row = top; row <= bottom; ++row) PutChars(left, static_cast<uint8_t>(row), s);
}

namespace {

// The bytes SaveArea fills for a rectangle, counted as its loops count: the width modulo 256, no rows when Top > Bottom.
std::size_t SavedSize(uint8_t left, uint8_t top, uint8_t right, uint8_t bottom) {
  // PushPanel allocates and ClosePanel frees by this count, so it must give the same answer both
  // times. Columns 9 to 30 and rows 5 to 13 take 22 * 9 * 2 = 396 bytes.
  std::size_t width = static_cast<uint8_t>(right - left + 1);
  std::size_t rows = top > bottom ? 0 : bottom - top + 1;
  return width * rows * 2;
}

// The shadow falls to the left, so a panel at column 1 has no room for one and goes without.
bool Shadowed(int16_t left, uint8_t style) { return style >= 5 && style <= 9 && left > 1; }

}  // namespace

void TextScreen::PushPanel(int16_t left, int16_t top, int16_t right, int16_t bottom, uint8_t, uint8_t, uint8_t style) {
  PanelHeap& heap = pc_.Heap();
  // Past the tenth place nothing is saved: the stack has no room, and the program never goes there.
  if (++PanelDepth > MaxPanels) return;
  // The record is built in heap memory, which is why ClosePanel calls its destructor by hand
  // before freeing it.
  auto* record = new (heap.Allocate(PanelRecordSize)) PanelRecord{};
  PanelStack[PanelDepth - 1] = record;
  bool shadowed = Shadowed(left, style);
  // The shadow darkens one more column and one more row, which must be saved too: a panel at
  // columns 10 to 30, rows 5 to 12 saves columns 9 to 30, rows 5 to 13.
  int16_t sLeft = shadowed ? static_cast<int16_t>(left - 1) : left;
  int16_t sBottom = shadowed ? static_cast<int16_t>(bottom + 1) : bottom;
  record->Cells = heap.Allocate(SavedSize(static_cast<uint8_t>(sLeft), static_cast<uint8_t>(top), static_cast<uint8_t>(right),
                                          static_cast<uint8_t>(sBottom)));
  SaveArea(static_cast<uint8_t>(sLeft), static_cast<uint8_t>(top), static_cast<uint8_t>(right), static_cast<uint8_t>(sBottom),
           record->Cells);
  record->Left = static_cast<uint8_t>(sLeft);
  record->Top = static_cast<uint8_t>(top);
  record->Right = static_cast<uint8_t>(right);
  record->Bottom = static_cast<uint8_t>(sBottom);
  ReadCursor(record->CursorColumn, record->CursorRow, record->CursorStart, record->CursorEnd);
}

void TextScreen::OpenPanel(int16_t left, int16_t top, int16_t right, int16_t bottom, uint8_t fg, uint8_t bg, uint8_t style) {
  // Must come before any drawing, or the panel would save itself.
  PushPanel(left, top, right, bottom, fg, bg, style);
  bool shadowed = Shadowed(left, style);
  // Styles 5 to 9 are frames 0 to 4 with a shadow; 7 draws frame 2. This holds at column 1 too,
  // where the shadow is left out.
  uint8_t frameStyle = style >= 5 && style <= 9 ? static_cast<uint8_t>(style - 5) : style;
  FramedArea(left, top, right, bottom, fg, bg, frameStyle);
  if (!shadowed) return;
  // Writes the character back as it was, so the covered text stays readable in the shadow's
  // colours.
  auto shade = [this](int column, int row) {
    uint8_t ch = ReadCell(static_cast<uint8_t>(column), static_cast<uint8_t>(row));
    PutColoured(static_cast<uint8_t>(column), static_cast<uint8_t>(row), ShadowFg, ShadowBg,
                std::string_view(reinterpret_cast<const char*>(&ch), 1));
  };
  // The column takes the lower left corner, and the row below starts after it. For the panel at 10
  // to 30, 5 to 12: column 9 in rows 6 to 13, then row 13 in columns 10 to 29.
  for (int row = top + 1; row <= bottom + 1; ++row) shade(left - 1, row);
  for (int column = left; column <= right - 1; ++column) shade(column, bottom + 1);
}

void TextScreen::ClosePanel() {
  if (PanelDepth == 0) return;
  // Panels past the tenth have no record; closing one only counts the depth down.
  PanelRecord* record = PanelDepth <= MaxPanels ? PanelStack[PanelDepth - 1] : nullptr;
  if (record != nullptr) {
    RestoreArea(record->Left, record->Top, record->Right, record->Bottom, record->Cells);
    SetCursorPosition(record->CursorColumn, record->CursorRow);
    // A cursor hidden by HideCursor is hidden again: ReadCursor masks its 20h bit away and gives
    // 0, 0, which SetCursorShape takes as hidden.
    SetCursorShape(record->CursorStart, record->CursorEnd);
    // The cells go first, because their address and size are read from the record.
    pc_.Heap().Free(record->Cells, SavedSize(record->Left, record->Top, record->Right, record->Bottom));
    record->~PanelRecord();
    pc_.Heap().Free(reinterpret_cast<uint8_t*>(record), PanelRecordSize);
    PanelStack[PanelDepth - 1] = nullptr;
  }
  --PanelDepth;
}
