// What the front end knows of the terminal type: the capabilities it uses, read from terminfo once at start
// into this one table, named here and nowhere else (the keys' names and what each stands for are the key
// pipeline's, in host/terminal_keys.h). Everything after that works from the table, so tests build one by hand. Strings are as
// terminfo has them, padding delays removed; empty when absent.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct TerminalDescription {
  std::string Name;  // the terminal type, TERM
  // Placing the cursor and erasing.
  std::string CursorAddress;     // cup: row, column from 0
  std::string CursorRight;       // cuf: count
  std::string EraseCharacters;   // ech: count, the cursor stays
  std::string ClearScreen;       // clear: also homes the cursor
  std::string InsertCharacter;   // ich1: a blank inserted at the cursor, the rest of the row moved right
  bool BackColourErase = false;  // bce: erasing fills with the current background
  bool AutoMargins = false;      // am: writing the last column wraps...
  bool LateWrap = false;         // xenl: ...only with the next character
  // Attributes and colours.
  std::string ResetAttributes;  // sgr0
  std::string OriginalColours;  // op
  std::string Bold, Underline, Reverse, Blink;
  std::string Foreground, Background;  // setaf, setab: colour number
  int Colours = 0, Pairs = 0;
  // The cursor.
  std::string HideCursor, ShowCursor;  // civis, cnorm
  std::string CursorStyle;             // Ss: the DECSCUSR style
  // Line drawing through the alternate character set.
  std::string EnableAlternate;            // enacs: designates the set that smacs switches to
  std::string AlternateOn, AlternateOff;  // smacs, rmacs
  std::string AlternatePairs;             // acsc: VT100 graphics characters and what shows them
  // The full screen and the keypad's own strings.
  std::string EnterFullScreen, LeaveFullScreen;  // smcup, rmcup
  std::string KeypadOn, KeypadOff;               // smkx, rmkx
  std::string Synchronize;                       // Sync: 1 begins a frame, 2 ends it
  // The key strings the front end reads, by their terminfo names (kcuu1, kf5, kLFT5 ...: KeyCapabilityNames).
  std::vector<std::pair<std::string, std::string>> Keys;
};

// Reads the description of the terminal type on the terminal at fd; false with the reason when terminfo has
// none or it cannot place the cursor (a full-screen reader needs that); the reason is what follows the type's
// name in a message, the name being the caller's to show. terminfo is let go of afterwards.
bool LoadTerminalDescription(const char* type, int fd, TerminalDescription& description, std::string& problem);
