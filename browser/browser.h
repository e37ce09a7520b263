// The browser: start-up, the command loop and shutdown, the entry view and every command.
// Its program-wide state lives here under its own names; entry numbers are 1-based and unsigned.
// Screen positions are 1-based, column first.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/one_based.h"
#include "platform/pc.h"
#include "platform/short_string.h"
#include "platform/text_file.h"
#include "store/entry_store.h"

class TextScreen;
class LineInput;

class Browser {
 public:
  Browser(Pc& pc, EntryStore& store, TextScreen& screen, LineInput& input)
      : pc_(pc), store_(store), screen_(screen), input_(input) {}

  // Shared state.
  uint16_t CurrentEntry = 1;
  uint16_t EntryCount = 0;
  CategoryStartArray CategoryStart;
  OneBased<ShortString<40>, 11> CategoryName;
  ShortString<40> TitleText;
  ShortString<40> SubtitleText;
  uint8_t BrightFg = 0, SelectBg = 0, ItemFg = 0, PanelBg = 0, AccentFg = 0;
  uint8_t StartupAttribute = 0;
  uint8_t HighlightAttribute = 0;
  uint8_t MenuChoice = 1;
  bool GlobalSearch = true;
  uint16_t SearchEntry = 1;
  uint16_t SearchLine = 0;
  ShortString<80> SearchText;
  ShortString<80> SearchKey;
  ShortString<80> SaveFileName;
  ShortString<5> GotoText = "1";
  bool RepeatSearch = false;
  uint8_t LastExitKey = 0;
  TextFile PrinterDevice;
  // Set before Startup to open on this entry with the menu closed; 0 is the start as always.
  uint16_t StartEntry = 0;

  // Layout of the entry last drawn.
  uint8_t TitleColumn = 0, BodyColumn = 0, TopRow = 0;

  // Start-up, command loop and shutdown.
  void OpenPrinterDevice();
  void Startup();
  void CommandLoop();
  void Shutdown();

  // Entry view.
  void DrawEntry();
  void DrawBars();
  static ShortString<255> NumberText(int32_t value, int16_t width);

  // Bottom-line prompts and go-to.
  void ClearStatusLine();
  // The message and ".  Press Esc." centred on row 25 until a plain Esc; then the bars again.
  void ShowMessage(std::string_view message);
  // The answer to a one-key question: Enter, Esc or one of the upper-case letters, a to z counting as A to Z;
  // other keys are ignored, extended keys too unless their scan codes are read as characters.
  uint8_t AskKey(std::string_view letters, bool scanCodesAnswer);
  // A 40-cell field after the prompt at column 12 of row 25; row 25 is left blank.
  ShortString<255> AskLine(std::string_view prompt, std::string_view initial);
  // LastExitKey 27 means cancelled or rejected, and the result is then to be ignored.
  uint16_t AskEntryNumber();
  void GotoCommand();

  // Text search.
  void FindCommand();
  uint16_t CategoryFirst();
  uint16_t CategoryLast();
  void SearchFailed();

  // Printing and saving.
  bool PrinterReady();
  void PrintCommand();
  void SaveCommand();

  // Category menu.
  uint8_t MenuWidth = 0, MenuLeft = 0;
  void MenuCommand();
  void DrawItem();
  void DrawSelectedItem();
  static uint8_t ItemRow(uint8_t item);

  // Information panel.
  void InfoCommand();

 private:
  void ShowEntry();
  void QuitConfirmation();

  Pc& pc_;
  EntryStore& store_;
  TextScreen& screen_;
  LineInput& input_;
};
