// Start-up, the command loop and shutdown: the browser's spine.
#include "browser/browser.h"
#include "generated/version.h"
#include "input/line_input.h"
#include "input/text_helpers.h"
#include "screen/text_screen.h"
#include "store/category_names.h"

// LPT1 opened for output and switched to raw mode; failures here are not reported.
void Browser::OpenPrinterDevice() {
  pc_.Files().Assign(PrinterDevice, "LPT1");
  pc_.Files().Rewrite(PrinterDevice);
  Registers r;
  // Function 4400h of Int 21h reads the handle's device information into DX; 4401h below writes it
  // back.
  r.ax = 0x4400;
  r.bx = PrinterDevice.Handle;
  pc_.Int21(r);
  // Bit 5 is raw mode. DOS wants DH zero when setting, so the mask keeps only the low byte: 80C0h
  // becomes 00E0h.
  r.dx = static_cast<uint16_t>((r.dx | 0x20) & 0x00FF);
  r.ax = 0x4401;
  r.bx = PrinterDevice.Handle;
  pc_.Int21(r);
}

void Browser::Startup() {
  MenuChoice = 1;
  GlobalSearch = true;
  store_.LoadCategoryStarts(CategoryStart);
  // The colours depend on the video segment, so DetectScreen has to run before Startup.
  bool colourSegment = screen_.VideoSegment == TextScreen::ColourSegment;
  BrightFg = 15;
  SelectBg = colourSegment ? 4 : 0;
  ItemFg = 7;
  PanelBg = colourSegment ? 1 : 0;
  AccentFg = colourSegment ? 12 : 15;
  TitleText = "- Cordalune (v" CORDALUNE_VERSION ") -";
  SubtitleText = "(For the romantic spirit)";
  for (std::size_t i = 1; i <= 11; ++i) CategoryName[i] = CategoryNames[i - 1];
  // Saved before the attribute is changed below, for Shutdown to restore.
  StartupAttribute = pc_.Console().TextAttribute;
  // Entry numbers run on through both volumes, so the sum is also the last valid number.
  EntryCount = static_cast<uint16_t>(store_.VolumeEntryCount(1) + store_.VolumeEntryCount(2));
  SearchEntry = 1;
  GotoText = "1";
  SearchText = "";
  SaveFileName = "";
  pc_.Console().TextAttribute = TextScreen::MakeAttr(7, 0);
  HighlightAttribute = screen_.IsColourDisplay() ? TextScreen::MakeAttr(0, 3) : TextScreen::MakeAttr(0, 7);
  screen_.FillArea(1, 1, 80, 25, 7, 0, ' ');
  screen_.HideCursor();
  CurrentEntry = 1;
  // Opening on another entry, as the command line can ask, leaves the menu closed.
  bool opened = StartEntry >= 1 && StartEntry <= EntryCount;
  if (opened) CurrentEntry = StartEntry;
  DrawBars();
  ShowEntry();
  if (!opened) MenuCommand();
}

void Browser::ShowEntry() {
  store_.LoadEntry(CurrentEntry);
  DrawEntry();
}

void Browser::CommandLoop() {
  for (;;) {
    uint8_t key = UpCase(input_.ReadKeystroke());
    if (!input_.ExtendedKey && key == keys::Space) {
      key = keys::PgDn;
      input_.ExtendedKey = true;
    }
    // Extended keys are settled in this block and never reach the letters below: PgDn's scan code,
    // 51h, is also the code of Q, which would quit.
    if (input_.ExtendedKey) {
      switch (key) {
        case keys::Home:
          CurrentEntry = 1;
          ShowEntry();
          break;
        case keys::Up:
        case keys::PgUp:
          // On the first entry nothing happens, which also keeps the unsigned number from falling
          // to 0.
          if (CurrentEntry > 1) {
            --CurrentEntry;
            ShowEntry();
          }
          break;
        case keys::End:
          CurrentEntry = EntryCount;
          ShowEntry();
          break;
        case keys::Down:
        case keys::PgDn:
          if (CurrentEntry < EntryCount) {
            ++CurrentEntry;
            ShowEntry();
          }
          break;
        default: break;
      }
      continue;
    }
    switch (key) {
      case 'G': GotoCommand(); break;
      case 'F': FindCommand(); break;
      case 'R':
        // Without a text from an earlier F there is nothing to repeat, and the key is ignored.
        if (!SearchText.Empty()) {
          // FindCommand skips its questions while this is set; it is cleared afterwards so that
          // the next F asks again.
          RepeatSearch = true;
          FindCommand();
          RepeatSearch = false;
        }
        break;
      case 'P': PrintCommand(); break;
      case 'T': SaveCommand(); break;
      case 'M': MenuCommand(); break;
      case 'I': InfoCommand(); break;
      case keys::Esc: QuitConfirmation(); break;
      // The screen is left as it is here; Program::Run calls Shutdown and Exit after the loop.
      case 'Q': return;
      default: break;
    }
  }
}

void Browser::QuitConfirmation() {
  screen_.MoveCursor(1, 25);
  pc_.Console().TextAttribute = TextScreen::MakeAttr(7, 0);
  pc_.Console().Write("  Quit? (Y/N) Y  ");
  // The 17 characters written from column 1 leave the cursor at column 18; three back is column
  // 15, on the Y that Enter accepts.
  screen_.MoveCursor(static_cast<uint8_t>(screen_.CursorColumn() - 3), 25);
  screen_.ShowCursor();
  // Extended keys answer too, by their scan codes: Alt+F7 (6Eh) is an n.
  uint8_t key = AskKey("NY", true);
  if (key == keys::Enter || key == 'Y') {
    Shutdown();
    // Exit does not return, so only N and Esc reach the lines below, which take the question off
    // the bar.
    pc_.Exit(0);
  }
  screen_.HideCursor();
  DrawBars();
}

void Browser::Shutdown() {
  screen_.ShowCursor();
  // Set before ClrScr so that the screen is cleared in the attribute found at start-up.
  pc_.Console().TextAttribute = StartupAttribute;
  pc_.Console().ClrScr();
}
