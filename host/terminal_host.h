// The terminal front end: shows the PC's 80 x 25 page on the user's terminal, one write per frame, centred
// when the terminal is larger, in 24 rows when one blank row can be spared, with a notice when it is
// smaller, and feeds typed keys to the PC. It sets the terminal's modes and gives them back on every way out.
// Page positions are 1-based as the PC gives them.
#pragma once

#include <termios.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "host/cell_look.h"
#include "host/frame_writer.h"
#include "host/page_view.h"
#include "host/terminal_description.h"
#include "host/terminal_keys.h"
#include "host/waiting_io.h"
#include "platform/display_profile.h"
#include "platform/host.h"

// How long a lone Esc waits for more, in ms: a key split across reads by up to 100 ms of a slow link's
// jitter stays a key, and Esc alone still answers within an eighth of a second. A sequence once begun
// (ESC [, ESC O) waits longer (KeyDecoder).
constexpr int DefaultEscapeDelay = 120;
// ESCDELAY as terminal programs read it: milliseconds in decimal; the default when unset or not a number.
int EscapeDelayFrom(const char* setting);

class TerminalHost : public Host, public Waits {
 public:
  // The terminal on input and output, of the type described; utf8: whether the locale's character set is
  // UTF-8. The signal handlers must be installed first (terminal_signals::Install). Only one per process.
  TerminalHost(const TerminalDescription& terminal, bool utf8, int input, int output, int escapeDelay);
  TerminalHost(const TerminalHost&) = delete;
  TerminalHost& operator=(const TerminalHost&) = delete;
  ~TerminalHost() override;

  // Takes the terminal over: its modes, and frames from the next Present on.
  void Start();
  ColourKind Colours() const { return colours_; }
  // How attributes are shown follows the profile: the monochrome one shows them as an MDA would.
  void ShowAs(const DisplayProfile& profile);
  void UsePrinter(std::unique_ptr<Printer> printer) { printer_ = std::move(printer); }
  // What is done once on the way out through Terminate, after the terminal is given back.
  void WhenLeaving(std::function<void()> leaving) { leaving_ = std::move(leaving); }

  void Present(const TextPage& page, const CursorView& cursor) override;
  void WaitForInput(KeyQueue& keys) override;
  void PollInput(KeyQueue& keys) override;
  void Pause(unsigned milliseconds) override;
  uint64_t Milliseconds() override;
  std::size_t WriteAll(int descriptor, std::string_view bytes) override;
  Printer& LinePrinter() override { return *printer_; }
  [[noreturn]] void Terminate(int exitCode, std::string_view message) override;

  // Gives the terminal back as the shell expects it: its modes, cursor visible, and the shell's own screen as
  // it was (where the terminal has none apart, the one screen cleared, cursor at the top left). Does nothing
  // when the front end is not running; safe to call more than once.
  void Restore();

  short Until(int fd, short events, int timeout) override;

 private:
  void Show();
  bool Send(std::string_view bytes);
  void SendWithin(std::string_view bytes, int milliseconds);
  enum class Woken { Input, Time, Signal, Gone };
  Woken Wait(bool reading, int timeout);
  void Read(KeyQueue& keys, bool untilKey);
  void ActOnSignals();
  void Stop();
  bool TakeTerminalSize();
  [[noreturn]] void HangUp();
  [[noreturn]] void EndBy(int signal);
  void Leave();

  int input_, output_;
  int escapeDelay_;
  bool running_ = false;
  bool sending_ = false;  // a frame is going out
  termios saved_{}, ours_{};
  ColourKind colours_;
  LookTable looks_{};
  bool looksChosen_ = false;
  FrameWriter writer_;
  KeyDecoder decoder_;
  uint64_t heldSince_ = 0;  // when the bytes the key decoder holds came
  KeyQueue discarded_;      // keys typed while the size notice shows
  std::unique_ptr<Printer> printer_;
  std::function<void()> leaving_;
  CursorView cursor_;
  // The PC's page, once presented: a resize lays out what it holds then, with no copy kept of it.
  const TextPage* page_ = nullptr;
  PageView view_;
  int width_ = 80, height_ = 25;
};
