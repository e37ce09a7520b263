// PC attribute bytes (00h-FFh: foreground in bits 0-3, background in 4-6, blink in 7) to looks on the
// terminal: colour numbers in the terminal's order (1 red, 4 blue; 8-15 bright), bold, underline, reverse and
// blink, for the colours the terminal has and for the monochrome profile. All 256 are worked out once, into a table.
#include "host/cell_look.h"

namespace {

// PC colour numbers to the terminal's: the PC counts blue as 1 and red as 4, terminals the other way round.
constexpr int PcToTerminal[8] = {0, 4, 2, 6, 1, 5, 3, 7};

}  // namespace

CellLook LookOf(uint8_t attribute, ColourKind colours, bool monochromeProfile) {
  int fg = attribute & 0x0F, bg = (attribute >> 4) & 0x07;
  CellLook look;
  look.Blink = (attribute & 0x80) != 0;
  if (monochromeProfile) {
    if ((attribute & 0x77) == 0x00) return CellLook{.Blank = true};
    if ((attribute & 0x77) == 0x70)
      look.Reverse = true;
    else if ((attribute & 0x07) == 0x01)
      look.Underline = true;
    look.Bold = (fg & 8) != 0;
    return look;
  }
  switch (colours) {
    case ColourKind::Sixteen:
      look.Foreground = PcToTerminal[fg & 7] + (fg & 8);
      look.Background = PcToTerminal[bg];
      break;
    case ColourKind::Eight:
      // Every attribute in explicit colours, 07h too: the terminal's own default may be dark on white, and a
      // page that mixed it with explicit black would show strips.
      look.Foreground = PcToTerminal[fg & 7];
      look.Background = PcToTerminal[bg];
      look.Bold = (fg & 8) != 0;
      break;
    case ColourKind::None:
      // A colour page without colours: anything on a coloured background stands out reversed.
      if (fg == bg) return CellLook{.Blank = true};
      look.Reverse = bg != 0;
      look.Bold = (fg & 8) != 0;
      break;
  }
  return look;
}

LookTable LooksFor(ColourKind colours, bool monochromeProfile) {
  LookTable looks;
  for (int a = 0; a < 256; ++a) looks[a] = LookOf(static_cast<uint8_t>(a), colours, monochromeProfile);
  return looks;
}
