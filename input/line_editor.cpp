// The one-line editor of every typed prompt, and the line input's start-up.
// The field starts right after the prompt; position counts from 1 within the value.
#include "input/line_input.h"
#include "screen/text_screen.h"

void LineInput::InitLineInput() {
  Registers r;
  r.setAh(0x0F);
  pc_.Int10(r);
  MonoScreen = r.al() == 7;

  // All three questions, always in this order.
  r = Registers{};
  r.ax = 0x1C00;
  r.cx = 0x0007;
  pc_.Int10(r);
  bool answered = r.al() == 0x1C;
  r = Registers{};
  r.ax = 0x1200;
  r.setBl(0x32);
  pc_.Int10(r);
  answered = (r.al() == 0x12) || answered;
  r = Registers{};
  r.setAh(0x12);
  r.setBl(0x10);
  r.cx = 0xFFFF;
  pc_.Int10(r);
  answered = (r.cx != 0xFFFF) || answered;
  pc_.Console().CheckSnow = !answered;
}
