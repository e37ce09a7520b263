// The key reader turns the console's two-step extended keys into one value plus ExtendedKey.
#include "input/line_input.h"

uint8_t LineInput::ReadKeystroke() {
  ConsoleDriver& console = pc_.Console();
  do {
    pc_.Int28();
  } while (!console.KeyPressed());
  uint8_t key = console.ReadKey();
  ExtendedKey = key == 0;
  return ExtendedKey ? console.ReadKey() : key;
}

void LineInput::PlaceAndWrite(uint8_t column, uint8_t row, std::string_view text) {
  pc_.Console().GotoXY(column, row);
  pc_.Console().Write(text);
}
