// Which adapter and mode are in use, where the page lies, whether to wait for retrace; the cursor.
// The BIOS answers in registers; a function it does not know leaves them as they were.
#include "screen/text_screen.h"

// Picks the page's segment and the retrace setting from the video mode and adapter, and handles
// the cursor, mostly through video interrupt calls. DetectScreen has to run before anything that
// reads VideoSegment or AvoidSnow, ShowCursor among them. Outside MoveCursor, CursorColumn and
// CursorRow, which go through the console, positions are converted here between 1-based columns
// and the BIOS's 0-based ones.
void TextScreen::DetectScreen() {
  if (CurrentVideoMode() == 7) {
    VideoSegment = MonoSegment;
    AvoidSnow = false;
    return;
  }
  VideoSegment = ColourSegment;
  AvoidSnow = !HasEgaOrVga();
}

uint8_t TextScreen::CurrentVideoMode() {
  Registers r;
  r.setAh(0x0F);
  Int10(r);
  return r.al();
}

// Three probes in turn, each register the step does not name carried over from the call before.
// LineInput::InitLineInput asks the same three questions but starts each from clear registers and always asks
// all three: the two differ on adapters that answer only some, so they stay apart.
bool TextScreen::HasEgaOrVga() {
  Registers r;
  r.ax = 0x1C00;
  r.cx = 0x0007;
  Int10(r);
  if (r.al() == 0x1C) return true;
  r.ax = 0x1200;
  r.setBl(0x32);
  Int10(r);
  if (r.al() == 0x12) return true;
  r.setAh(0x12);
  r.setBl(0x10);
  // FFFFh is a marker: if CX comes back changed, the BIOS knew the call.
  r.cx = 0xFFFF;
  Int10(r);
  return r.cx != 0xFFFF;
}

uint8_t TextScreen::DisplayKind() {
  Registers r;
  r.ax = 0x1A00;
  Int10(r);
  if (r.al() == 0x1A) {
    switch (r.bl()) {
      case 0x00: return 0;
      case 0x01: return 1;
      case 0x04: return 6;
      case 0x05: return 5;
      case 0x07: return 7;
      case 0x08: return 8;
      case 0x0A:
      case 0x0C: return 4;
      case 0x0B: return 3;
      default: return 2;
    }
  }
  r.setAh(0x12);
  r.bx = 0x0010;
  Int10(r);
  // BX unchanged means no answer, so the equipment word decides: bits 4 and 5 both set mean
  // monochrome.
  if (r.bx == 0x0010) {
    Registers equipment;
    pc_.Int11(equipment);
    return (equipment.ax & 0x30) == 0x30 ? 1 : 2;
  }
  r.setAh(0x12);
  r.bx = 0x0010;
  Int10(r);
  return r.bh() == 0 ? 6 : 5;
}

bool TextScreen::IsColourDisplay() {
  uint8_t kind = DisplayKind();
  if (kind == 1 || kind == 3 || kind == 5 || kind == 7) return false;
  // Mode 2 counts as not colour even on a colour display: kind 8 gives false in mode 2, true in
  // mode 3.
  return CurrentVideoMode() != 2;
}

void TextScreen::MoveCursor(uint8_t column, uint8_t row) { pc_.Console().GotoXY(column, row); }
uint8_t TextScreen::CursorColumn() { return static_cast<uint8_t>(pc_.Console().WhereX()); }
uint8_t TextScreen::CursorRow() { return static_cast<uint8_t>(pc_.Console().WhereY()); }

void TextScreen::ReadCursor(uint8_t& column, uint8_t& row, uint8_t& startLine, uint8_t& endLine) {
  Registers r;
  // This call leaves the active page in BH, where the cursor call below expects it.
  r.setAh(0x0F);
  Int10(r);
  r.setAh(0x03);
  Int10(r);
  column = static_cast<uint8_t>(r.dl() + 1);
  row = static_cast<uint8_t>(r.dh() + 1);
  // The mask drops the hiding bit 20h, so a cursor hidden with 2000h reads as 0, 0, which
  // SetCursorShape turns back into hidden.
  startLine = r.ch() & 0x0F;
  endLine = r.cl() & 0x0F;
}

void TextScreen::SetCursorPosition(uint8_t column, uint8_t row) {
  Registers r;
  r.setAh(0x0F);
  Int10(r);
  r.setAh(0x02);
  r.setDh(static_cast<uint8_t>(row - 1));
  r.setDl(static_cast<uint8_t>(column - 1));
  Int10(r);
}

void TextScreen::SetCursorShape(uint8_t startLine, uint8_t endLine) {
  Registers r;
  r.setAh(0x01);
  if (startLine == 0 && endLine == 0) {
    r.cx = 0x2000;
  } else {
    r.setCh(startLine);
    r.setCl(endLine);
  }
  Int10(r);
}

void TextScreen::ShowCursor() { SetCursorShape(CursorStartLine, VideoSegment == MonoSegment ? 13 : 7); }
void TextScreen::HideCursor() { SetCursorShape(0, 0); }
