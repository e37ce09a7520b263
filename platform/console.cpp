// The console driver writes straight into the page at the BIOS cursor.
#include "platform/console.h"

#include "platform/pc.h"

// Output and key reads work on state the PC holds: its 0-based cursor, its page and its key queue.
// WriteChar works out the next position, stores printable cells through PutCell and calls ScrollUp
// once the row passes the last. Both key calls drop pasted text first, unless FieldOpen is set.
void ConsoleDriver::Start() { TextAttribute = pc_.Page().AttrAt(WhereX(), WhereY()) & 0x7F; }

void ConsoleDriver::GotoXY(int column, int row) {
  if (column < 1 || column > TextPage::Columns || row < 1 || row > TextPage::Rows) return;
  pc_.CursorColumn0 = static_cast<uint8_t>(column - 1);
  pc_.CursorRow0 = static_cast<uint8_t>(row - 1);
}

int ConsoleDriver::WhereX() const { return pc_.CursorColumn0 + 1; }
int ConsoleDriver::WhereY() const { return pc_.CursorRow0 + 1; }

void ConsoleDriver::Write(std::string_view text) {
  for (char c : text) WriteChar(static_cast<uint8_t>(c));
}

void ConsoleDriver::WriteChar(uint8_t ch) {
  int column = WhereX();
  int row = WhereY();
  switch (ch) {
    case 0x0D: column = 1; break;
    case 0x0A: ++row; break;
    case 0x08:
      if (column > 1) --column;
      break;
    case 0x07: break;
    default:
      PutCell(column, row, ch);
      // The wrap happens at once: a character written at column 80, row 25 scrolls the page and
      // leaves the cursor at column 1, row 25.
      if (++column > TextPage::Columns) {
        column = 1;
        ++row;
      }
  }
  if (row > TextPage::Rows) {
    ScrollUp();
    row = TextPage::Rows;
  }
  pc_.CursorColumn0 = static_cast<uint8_t>(column - 1);
  pc_.CursorRow0 = static_cast<uint8_t>(row - 1);
}

void ConsoleDriver::PutCell(int column, int row, uint8_t ch) {
  if (CheckSnow) {
    // InPort changes its answer with every read, so at most three reads find bit 0 clear before
    // the loop ends.
    while ((pc_.InPort(Pc::StatusPort) & 0x01) == 0) {
    }
  }
  std::size_t offset = TextPage::Offset(column, row);
  pc_.Page().Write(offset, ch);
  pc_.Page().Write(offset + 1, TextAttribute);
}

void ConsoleDriver::ScrollUp() {
  TextPage& page = pc_.Page();
  constexpr std::size_t rowBytes = TextPage::Columns * 2;
  // Copying upwards is safe in place: each source byte lies 160 bytes ahead and has not been
  // overwritten yet.
  for (std::size_t i = 0; i + rowBytes < TextPage::Size; ++i) page.Write(i, page.Read(i + rowBytes));
  for (int column = 1; column <= TextPage::Columns; ++column) {
    page.Write(TextPage::Offset(column, TextPage::Rows), ' ');
    page.Write(TextPage::Offset(column, TextPage::Rows) + 1, TextAttribute);
  }
}

void ConsoleDriver::DropPastedText() {
  if (FieldOpen) return;
  while (pc_.Keys().PastedNext()) pc_.Keys().Pop();
}

bool ConsoleDriver::KeyPressed() {
  DropPastedText();
  if (pc_.Keys().Empty()) {
    pc_.HostSide().PollInput(pc_.Keys());
    // The poll may have queued pasted text, which must not count as a key.
    DropPastedText();
  }
  pc_.PresentIfDue();
  return !pc_.Keys().Empty();
}

uint8_t ConsoleDriver::ReadKey() {
  // Idle can return with nothing but pasted text queued; dropping it before each test keeps the
  // wait going until a real key arrives.
  for (DropPastedText(); pc_.Keys().Empty(); DropPastedText()) pc_.Idle();
  return pc_.Keys().Pop();
}

void ConsoleDriver::Delay(unsigned milliseconds) {
  pc_.Present();
  pc_.HostSide().Pause(milliseconds);
}

void ConsoleDriver::ClrScr() {
  for (int row = 1; row <= TextPage::Rows; ++row)
    for (int column = 1; column <= TextPage::Columns; ++column) {
      std::size_t offset = TextPage::Offset(column, row);
      pc_.Page().Write(offset, ' ');
      pc_.Page().Write(offset + 1, TextAttribute);
    }
  GotoXY(1, 1);
}
