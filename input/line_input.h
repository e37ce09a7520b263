// Keyboard and line input: the key reader and the one-line editor of every typed prompt.
// Key values are 8-bit: a character code, or a scan code with ExtendedKey set.
// Positions are 1-based screen columns and rows.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/pc.h"
#include "platform/short_string.h"

namespace keys {
constexpr uint8_t Backspace = 0x08, Enter = 0x0D, Esc = 0x1B, Space = 0x20;
// Scan codes of the extended keys.
constexpr uint8_t Home = 0x47, Up = 0x48, PgUp = 0x49, Left = 0x4B, Right = 0x4D, End = 0x4F, Down = 0x50, PgDn = 0x51,
                  Ins = 0x52, Del = 0x53;
}  // namespace keys

class LineInput {
 public:
  explicit LineInput(Pc& pc) : pc_(pc) {}

  bool ExtendedKey = false;
  bool MonoScreen = false;
  bool InsertMode = true;

  // Waits for one keystroke, giving the PC idle time before every test for a key.
  uint8_t ReadKeystroke();
  void PlaceAndWrite(uint8_t column, uint8_t row, std::string_view text);

  void InitLineInput();
  // The prompt at (column, row), then a field of width cells holding value; exitKey gets the key that ended it.
  void EditLine(uint8_t column, uint8_t row, uint8_t width, std::string_view prompt, ShortString<255>& value, uint8_t& exitKey);

  static bool Editable(uint8_t ch) { return ch >= 32 && ch <= 125; }

 private:
  // One run of the editing loop.
  struct Field {
    ShortString<255> Current;
    int16_t Position = 1;  // index into Current of the cell under the cursor
    int16_t Column = 0;    // screen column of the first cell
    int16_t Row = 0;
    int16_t Width = 0;
  };
  ShortString<255> EditField(int16_t column, int16_t row, int16_t width, std::string_view value, uint8_t& exitKey);
  void InsertChar(Field& field, uint8_t ch);
  void DeleteChar(Field& field);
  void EditCursor();
  void WriteBlanks(int count);

  Pc& pc_;
};
