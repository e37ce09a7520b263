// The P and T commands: the entry on screen to the printer on LPT1, or to a text file.
// Both send the same text: two empty lines, then each entry line after eight blanks, all ending in CR LF.
// Screen positions are 1-based, column first.
#include "browser/browser.h"
#include "input/line_input.h"
#include "input/text_helpers.h"
#include "screen/text_screen.h"

namespace {

// Output line i, counted from 1: lines 1 and 2 are empty, line i + 2 is entry line i after eight blanks.
ShortString<255> OutputLine(const EntryStore& store, int i) {
  if (i <= 2) return {};
  ShortString<255> line = FillString(' ', 8);
  line.Append(store.EntryLines[static_cast<std::size_t>(i - 2)]);
  return line;
}

int OutputLineCount(const EntryStore& store) { return store.LineCount + 2; }

// Anything but "not found" means the file is there, also when it cannot be read.
bool FileExists(DosFiles& files, std::string_view name) {
  TextFile probe;
  files.Assign(probe, name);
  int lookedFor = files.Reset(probe);
  if (lookedFor == dos_result::Ok) files.Close(probe);
  return lookedFor != dos_result::FileNotFound && lookedFor != dos_result::PathNotFound;
}

// The one close of the saved file, however the command is left, also when a wait for a key never returns.
struct ClosedOnExit {
  DosFiles& Files;
  TextFile& File;
  ~ClosedOnExit() {
    if (File.OpenMode != TextFile::Mode::Closed) Files.Close(File);
  }
};

}  // namespace

bool Browser::PrinterReady() {
  Registers r;
  r.setAh(0x02);
  r.dx = 0;
  pc_.Int17(r);
  return (r.ah() & 0xB8) == 0x90;
}

void Browser::PrintCommand() {
  if (!PrinterReady()) {
    ShowMessage("Printer not ready");
    return;
  }
  // Errors while printing are not reported.
  for (int i = 1; i <= OutputLineCount(store_); ++i) pc_.Files().WriteLine(PrinterDevice, OutputLine(store_, i));
}

void Browser::SaveCommand() {
  SaveFileName = AskLine("Filename to send to: ", SaveFileName);
  if (LastExitKey == keys::Esc) {
    DrawBars();
    return;
  }

  DosFiles& files = pc_.Files();
  TextFile file;
  ClosedOnExit closer{files, file};
  files.Assign(file, SaveFileName);

  if (FileExists(files, SaveFileName)) {
    ClearStatusLine();
    screen_.ShowCursor();
    screen_.MoveCursor(25, 25);
    pc_.Console().TextAttribute = TextScreen::MakeAttr(7, 0);
    pc_.Console().Write("Append to existing file? (Y/N) Y");
    screen_.MoveCursor(static_cast<uint8_t>(screen_.CursorColumn() - 1), screen_.CursorRow());
    uint8_t key = AskKey("NY", false);
    screen_.HideCursor();
    if (key == keys::Esc || key == 'N') {
      DrawBars();
      return;
    }
    // A failed opening shows up as a failed first line.
    files.Append(file);
  } else if (files.CreateNew(file) != dos_result::Ok) {
    // CreateNew also refuses a file that appeared since the look, so nothing existing is ever cut.
    ShortString<255> message("Cannot create ");
    message.Append(SaveFileName);
    ShowMessage(message);
    DrawBars();
    return;
  }

  for (int i = 1; i <= OutputLineCount(store_); ++i) {
    if (files.WriteLine(file, OutputLine(store_, i)) != dos_result::Ok) {
      ShowMessage("File write error");
      DrawBars();
      return;
    }
  }
  DrawBars();
}
