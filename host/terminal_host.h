// The terminal front end: shows the PC's 80 x 25 page on the user's terminal, one write per frame,
// centred when the terminal is larger, in 24 rows when one blank row can be spared, with a notice when it
// is smaller, and feeds typed keys to the PC. Page positions are 1-based as the PC gives them.
// terminfo stays inside terminal_host.cpp: this header can be included anywhere.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "host/cell_look.h"
#include "host/frame_writer.h"
#include "host/key_decoder.h"
#include "host/key_strings.h"
#include "host/page_view.h"
#include "platform/display_profile.h"
#include "platform/host.h"

class TerminalHost : public Host {
 public:
  TerminalHost();
  TerminalHost(const TerminalHost&) = delete;
  TerminalHost& operator=(const TerminalHost&) = delete;
  ~TerminalHost() override;

  // Takes over the terminal on standard input and output; false with the reason when it cannot.
  // Only one front end can be started in a process.
  bool Start(std::string& problem);
  bool TerminalHasColours() const;
  // How attributes are shown follows the profile: the monochrome one shows them as an MDA would.
  void ShowAs(const DisplayProfile& profile);
  void UsePrinter(std::unique_ptr<Printer> printer) { printer_ = std::move(printer); }

  void Present(const TextPage& page, const CursorView& cursor) override;
  void WaitForInput(KeyQueue& keys) override;
  void PollInput(KeyQueue& keys) override;
  void Pause(unsigned milliseconds) override;
  uint64_t Milliseconds() override;
  Printer& LinePrinter() override { return *printer_; }
  [[noreturn]] void Terminate(int exitCode, std::string_view message) override;

  // Gives the terminal back as the shell expects it: normal mode, cleared, cursor visible at the top left.
  // Does nothing when the front end is not running; safe to call more than once.
  void Restore();

 private:
  void PrepareKeys();
  KeyInput& Input();
  void PrepareColours();
  void PrepareFrames();
  void Show();
  std::string LeaveText() const;
  void Drain(KeyQueue& keys, bool readable = false);
  void Deliver(KeyQueue& keys);
  void OnResize();
  bool TakeTerminalSize();
  void FollowTerminalSize();
  void ActOnSignal();
  void Stop();

  std::unique_ptr<Printer> printer_;
  bool running_ = false;
  bool utf8_ = true;
  ColourKind colours_ = ColourKind::None;
  LookTable looks_{};
  bool looksChosen_ = false;
  std::unique_ptr<KeyInput> input_;
  int escapeDelay_ = 25;  // ms a key string's beginning waits for the rest
  std::unique_ptr<FrameWriter> writer_;
  bool syncNamed_ = false;    // terminfo names synchronized output
  std::string enterText_;     // the full screen and keypad mode, sent before the first frame and after a stop
  std::string pendingText_;   // what goes before the next frame
  CursorView cursor_;
  // The PC's page, once presented: a resize lays out what it holds then, with no copy kept of it.
  const TextPage* page_ = nullptr;
  PageView view_;
  int width_ = 80, height_ = 25;
  KeyDecoder decoder_;
  std::vector<InputEvent> events_;  // kept between reads: a key then costs no allocation
};
