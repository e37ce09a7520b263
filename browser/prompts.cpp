// Row 25 borrowed for messages and typed prompts, and the G command that goes to an entry by number.
// Entry numbers are 1-based; screen positions are 1-based, column first.
#include <cstdint>
#include <optional>

#include "browser/browser.h"
#include "input/line_input.h"
#include "input/text_helpers.h"
#include "platform/number_conversion.h"
#include "screen/text_screen.h"

namespace {

// Asks questions and shows messages on row 25, and jumps to a typed entry number. The typed
// prompts report the key that closed them in LastExitKey, which callers must test before they use
// the text or number. DrawBars then covers the row again, called here or, after AskLine and
// AskKey, left to the caller.
ShortString<255> RangeText(std::string_view lead, uint16_t entryCount) {
  ShortString<255> text(lead);
  text.Append(Browser::NumberText(entryCount, 1));
  return text;
}

}  // namespace

void Browser::ClearStatusLine() { screen_.PutText(1, 25, pc_.Console().TextAttribute, FillString(' ', 80)); }

void Browser::ShowMessage(std::string_view message) {
  ShortString<255> text(message.substr(0, 80));
  ClearStatusLine();
  text.Append(".  Press Esc.");
  screen_.PutCentred(1, 80, 25, 15, 0, text);
  // ReadKeystroke has to come first in the test because it sets ExtendedKey; a scan code equal to
  // Esc's code does not end the wait.
  while (input_.ReadKeystroke() != keys::Esc || input_.ExtendedKey) {
  }
  DrawBars();
}

uint8_t Browser::AskKey(std::string_view letters, bool scanCodesAnswer) {
  for (;;) {
    uint8_t key = UpCase(input_.ReadKeystroke());
    if (input_.ExtendedKey && !scanCodesAnswer) continue;
    // The key is upper-cased before the lookup, so letters must be given in upper case.
    if (key == keys::Enter || key == keys::Esc || letters.find(static_cast<char>(key)) != std::string_view::npos) return key;
  }
}

ShortString<255> Browser::AskLine(std::string_view prompt, std::string_view initial) {
  ClearStatusLine();
  ShortString<255> text(initial);
  input_.EditLine(12, 25, 40, prompt, text, LastExitKey);
  screen_.HideCursor();
  ClearStatusLine();
  return text;
}

uint16_t Browser::AskEntryNumber() {
  ClearStatusLine();
  ShortString<255> prompt = RangeText("Entry number to go to (1..", EntryCount);
  prompt.Append("): ");
  ShortString<255> text(GotoText);
  input_.EditLine(20, 25, 5, prompt, text, LastExitKey);
  GotoText = text.View();
  screen_.HideCursor();

  // Converted whatever key closed the field, Esc included.
  std::optional<int32_t> value = ConvertNumber(GotoText);
  // The test for a value comes first, as there may be none to compare. With 312 entries, 313 is
  // refused; setting LastExitKey to Esc then makes GotoCommand drop the returned 313.
  bool valid = value && *value >= 1 && *value <= EntryCount;
  if (!valid) {
    ShowMessage(RangeText("Invalid number - must be in the range 1..", EntryCount));
    LastExitKey = keys::Esc;
  }
  DrawBars();
  return value ? static_cast<uint16_t>(*value) : 0;
}

void Browser::GotoCommand() {
  uint16_t n = AskEntryNumber();
  if (LastExitKey == keys::Esc) return;
  CurrentEntry = n;
  ShowEntry();
}
