// What our PC stands on: the terminal front end in the real program, the test host in tests.
// The PC calls it when it needs the outside world; the program above the PC never sees it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string_view>

#include "platform/text_page.h"

// The keyboard buffer as the console driver delivers it: an extended key is 0 followed by its scan code.
// Text the user pasted is marked: it is typed only into a field that is reading keys (ConsoleDriver).
class KeyQueue {
 public:
  void PushChar(uint8_t ch) {
    if (ch == 0) return;  // a character 0 would read as an extended key
    bytes_.push_back(ch);
  }
  void PushExtended(uint8_t scanCode) {
    bytes_.push_back(0);
    bytes_.push_back(scanCode);
  }
  void PushPasted(uint8_t ch) {
    if (ch != 0) bytes_.push_back(static_cast<uint16_t>(ch | PastedMark));
  }
  bool Empty() const { return bytes_.empty(); }
  bool PastedNext() const { return !bytes_.empty() && (bytes_.front() & PastedMark) != 0; }
  uint8_t Pop() {
    auto b = static_cast<uint8_t>(bytes_.front());
    bytes_.pop_front();
    return b;
  }
  std::size_t Size() const { return bytes_.size(); }

 private:
  static constexpr uint16_t PastedMark = 0x100;
  std::deque<uint16_t> bytes_;
};

// Where the cursor stands (1-based) and how it looks.
struct CursorView {
  int Column = 1;
  int Row = 1;
  bool Visible = true;
  uint8_t StartLine = 6;
  uint8_t EndLine = 7;
  uint8_t CellHeight = 8;
  bool operator==(const CursorView&) const = default;
};

// What LPT1 leads to: the host's printer (a device, the print spooler or a file; a recording in tests).
class Printer {
 public:
  virtual ~Printer() = default;
  // The BIOS status byte (printer_status).
  virtual uint8_t Status() = 0;
  // False when the bytes could not be sent.
  virtual bool Write(std::string_view bytes) = 0;
  // The program is waiting for the user: whatever was sent so far is one job.
  virtual void EndJob() {}
};

class Host {
 public:
  virtual ~Host() = default;
  // Shows the page and the cursor. The PC calls it only when one of them changed since the last frame:
  // before a wait or a pause, and at most 60 times a second while keys are read or looked for.
  // The page is the PC's own for the whole run: a host may keep a reference and lay it out again later
  // (after a resize) as it then stands.
  virtual void Present(const TextPage& page, const CursorView& cursor) = 0;
  // Blocks until input arrives (or an event the host handles itself) and queues what was typed.
  virtual void WaitForInput(KeyQueue& keys) = 0;
  // Queues whatever input is already there, without waiting.
  virtual void PollInput(KeyQueue& keys) = 0;
  virtual void Pause(unsigned milliseconds) = 0;
  // A monotonic clock in milliseconds, from any start.
  virtual uint64_t Milliseconds() = 0;
  // Writes all of bytes to a descriptor the PC opened (a text file), however long it takes to take them; the
  // wait is the host's, where signals are acted on. How many were written: all of them on success.
  virtual std::size_t WriteAll(int descriptor, std::string_view bytes) = 0;
  // The printer behind the PC's parallel port.
  virtual Printer& LinePrinter() = 0;
  // Ends the program: restores whatever the host changed, writes the message (if any) and exits.
  [[noreturn]] virtual void Terminate(int exitCode, std::string_view message) = 0;
};
