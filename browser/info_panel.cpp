// The information panel: eight lines about the reader in a framed panel, until any key.
// The panel covers columns 8 to 72, rows 6 to 21; its frame stands at columns 9 and 71.
#include "browser/browser.h"
#include "generated/version.h"
#include "input/line_input.h"
#include "screen/text_screen.h"

namespace {

// Rows 8, 10 and 17 are centred (at most 61 characters), row 12 starts at column 29 (at most 42),
// rows 13 to 15 and 19 at column 33 (at most 38).
constexpr std::string_view InfoLines[8] = {
    "Cordalune " CORDALUNE_VERSION " - 312 short texts on love in 11 categories",
    "Page with PgUp/PgDn, Space, the arrows, Home and End",
    "Keys on the bars of every entry:",
    "M  the category menu",
    "G  go to an entry by its number",
    "F  find a text, R  repeat the find",
    "P prints the entry on LPT1; T writes it to a file",
    "Esc asks before quitting; Q quits",
};
static_assert(InfoLines[0].size() <= 61 && InfoLines[1].size() <= 61 && InfoLines[6].size() <= 61);
static_assert(InfoLines[2].size() <= 42);
static_assert(InfoLines[3].size() <= 38 && InfoLines[4].size() <= 38 && InfoLines[5].size() <= 38 && InfoLines[7].size() <= 38);

}  // namespace

void Browser::InfoCommand() {
  screen_.OpenPanel(8, 6, 72, 21, BrightFg, PanelBg, 1);
  uint8_t attr = TextScreen::MakeAttr(BrightFg, PanelBg);
  pc_.Console().TextAttribute = attr;
  screen_.PutCentred(10, 70, 8, BrightFg, PanelBg, InfoLines[0]);
  screen_.PutCentred(10, 70, 10, BrightFg, PanelBg, InfoLines[1]);
  screen_.PutText(29, 12, pc_.Console().TextAttribute, InfoLines[2]);
  screen_.PutText(33, 13, pc_.Console().TextAttribute, InfoLines[3]);
  screen_.PutText(33, 14, pc_.Console().TextAttribute, InfoLines[4]);
  screen_.PutText(33, 15, pc_.Console().TextAttribute, InfoLines[5]);
  screen_.PutCentred(10, 70, 17, BrightFg, PanelBg, InfoLines[6]);
  screen_.PutText(33, 19, pc_.Console().TextAttribute, InfoLines[7]);
  input_.ReadKeystroke();
  screen_.ClosePanel();
  pc_.Console().TextAttribute = TextScreen::MakeAttr(7, 0);
}
