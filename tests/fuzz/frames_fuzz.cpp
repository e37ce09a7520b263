// Frames for random pages, cursors and terminal sizes, replayed on the model terminal: after every frame the
// terminal shows what a full repaint of the page in its view shows, the model understands every byte, and a
// frame with nothing changed is empty. The terminal's capabilities vary with the input (colours, erasing,
// moving right, late wrap, line drawing through the alternate set).
// Input: a byte of terminal kind, then per frame: a byte choosing a size (or not), a cursor, and changes.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "host/frame_writer.h"
#include "tests/fuzz/fuzz_check.h"
#include "tests/unit/model_terminal.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  FuzzBytes in(data, size);
  uint8_t kind = in.Next();
  TerminalDescription terminal = AnsiTerminal();
  ColourKind colours = (kind & 3) == 0 ? ColourKind::None : (kind & 3) == 1 ? ColourKind::Eight : ColourKind::Sixteen;
  if (colours == ColourKind::None) terminal.Foreground = terminal.Background = "";
  if (colours == ColourKind::Eight) {
    terminal.Colours = 8;
    terminal.Pairs = 64;
  }
  if (kind & 4) terminal.EraseCharacters = "";
  if (kind & 8) terminal.CursorRight = "";
  if (kind & 16) terminal.LateWrap = false;
  terminal.BackColourErase = (kind & 32) == 0;
  bool utf8 = (kind & 64) == 0, monochrome = (kind & 128) != 0;
  GlyphTable glyphs = GlyphsFor(utf8, "``aaffggjjkkllmmnnooppqqrrssttuuvvwwxxyyzz{{||}}~~");
  LookTable looks = LooksFor(colours, monochrome);
  FrameWriter writer(terminal, glyphs);
  writer.SetLooks(looks);
  int width = 80, height = 25;
  ModelTerminal screen(width, height);
  TextPage page;
  while (in.More()) {
    uint8_t step = in.Next();
    if ((step & 0x0F) == 0) {
      // A resize: the terminal's screen is unknown from here, as after a real one.
      static const int sizes[][2] = {{80, 25}, {80, 24}, {100, 30}, {81, 26}, {79, 25}, {80, 23}, {20, 5}};
      auto [w, h] = sizes[(step >> 4) % 7];
      width = w;
      height = h;
      screen = ModelTerminal(width, height);
      writer.Invalidate();
    }
    CursorView cursor;
    cursor.Column = 1 + in.Next() % 82;
    cursor.Row = 1 + in.Next() % 26;
    cursor.Visible = (step & 0x10) != 0;
    cursor.StartLine = step & 0x20 ? 6 : 0;
    for (int changes = in.Next() % 8; changes > 0 && in.More(); --changes) {
      int row = 1 + in.Next() % 25, from = 1 + in.Next() % 80, length = 1 + in.Next() % 80;
      uint8_t ch = in.Next(), attribute = in.Next();
      for (int column = from; column <= std::min(80, from + length - 1); ++column) {
        page.Write(TextPage::Offset(column, row), ch);
        page.Write(TextPage::Offset(column, row) + 1, attribute);
      }
    }
    PageView view = ViewFor(page, looks, width, height);
    std::string frame(view.Fits ? writer.Frame(page, view, cursor, width, height) : writer.Notice(SizeNotice(width, height)));
    screen.Feed(frame);
    FUZZ_CHECK(screen.Problem.empty(), screen.Problem.c_str());
    if (!view.Fits) continue;

    FUZZ_CHECK(ShownCells(screen) == Expected(page, view, looks, glyphs, width, height), "the terminal does not show the page");
    FUZZ_CHECK(writer.Frame(page, view, cursor, width, height).empty(), "a frame with nothing changed");
  }
  return 0;
}
