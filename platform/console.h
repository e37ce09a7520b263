// The console driver: text at the cursor in TextAttribute, the key buffer, pauses and clearing.
// Positions are 1-based, column first; the console window is the whole 80 x 25 page.
#pragma once

#include <cstdint>
#include <string_view>

class Pc;

class ConsoleDriver {
 public:
  explicit ConsoleDriver(Pc& pc) : pc_(pc) {}

  uint8_t TextAttribute = 0x07;
  bool CheckSnow = false;  // wait for the display's retrace before each character written
  // A line editor's field is reading keys: pasted text is typed into it. Elsewhere pasted text is dropped, so
  // that a paste is never read as commands.
  bool FieldOpen = false;

  // Takes TextAttribute from the cell under the cursor, blink bit cleared.
  void Start();

  // A position off the screen leaves the cursor where it is.
  void GotoXY(int column, int row);
  int WhereX() const;
  int WhereY() const;

  // Writes at the cursor, which moves on; CR, LF and BS act as on a teletype, past row 25 the page scrolls.
  void Write(std::string_view text);
  void WriteChar(uint8_t ch);

  bool KeyPressed();
  // The next byte of the key buffer, waiting for one if it is empty; an extended key reads as 0, then its scan code.
  uint8_t ReadKey();
  void Delay(unsigned milliseconds);
  // Blanks the whole page in TextAttribute; the cursor goes to the top left.
  void ClrScr();

 private:
  void DropPastedText();
  void PutCell(int column, int row, uint8_t ch);
  void ScrollUp();

  Pc& pc_;
};
