// The terminal front end: shows the PC's 80 x 25 page on the user's terminal through ncursesw,
// centred when the terminal is larger, with a notice when it is smaller, and feeds typed keys to the PC.
// Page positions are 1-based as the PC gives them; curses rows and columns are 0-based.
// Curses stays inside terminal_host.cpp: this header can be included anywhere.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "host/cell_look.h"
#include "host/key_decoder.h"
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

  void Present(const TextPage& page, const CursorView& cursor) override;
  void WaitForInput(KeyQueue& keys) override;
  void PollInput(KeyQueue& keys) override;
  void Pause(unsigned milliseconds) override;
  [[noreturn]] void Terminate(int exitCode, std::string_view message) override;

  // Gives the terminal back as the shell expects it: normal mode, cleared, cursor visible at the top left.
  // Does nothing when the front end is not running; safe to call more than once.
  void Restore();

 private:
  void ChooseOwnKeyCodes();
  int CursesCodeFor(int ownCode) const;
  int DecoderCodeFor(int cursesCode) const;
  void DefineMissingKeys();
  void PrepareColours();
  void CopyChangedCells(const TextPage& page);
  void DrawCell(int row, int column, uint8_t ch, uint8_t attribute);
  void Show();
  void ShowSizeNotice();
  void ShowCursorShape();
  void Drain(KeyQueue& keys);
  void OnResize();
  bool TakeTerminalSize();
  void FollowTerminalSize();
  void ActOnSignal();
  void Stop();

  bool running_ = false;
  bool utf8_ = true;
  ColourKind colours_ = ColourKind::None;
  LookTable looks_{};
  struct Curses;  // the curses screen and the pad holding the page
  std::unique_ptr<Curses> curses_;
  std::array<uint8_t, TextPage::Size> shown_{};  // the page as last copied into the pad
  bool shownValid_ = false;
  bool layoutChanged_ = true;
  CursorView cursor_;
  TextPage page_;   // the page last presented, laid out afresh at every frame and resize
  PageView view_;
  int cursorStyle_ = -1;   // the DECSCUSR shape last sent; -1 none since the terminal had its own
  int ownCodesStart_ = 0;  // the curses code given to key_code::FirstDefined
  KeyDecoder decoder_;
};
