// The terminal side of the front end: the modes, the frames written whole, the keys read in blocks, sizes,
// stops and the ways out. Every wait is one ppoll that lets the flagged signals through, so a signal is acted
// on at once, whatever the program or the terminal is doing.
#include "host/terminal_host.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <cwchar>
#include <utility>

#include "host/size_notice.h"
#include "host/terminal_signals.h"
#include "host/waiting_io.h"

namespace {

TerminalHost* ActiveHost = nullptr;

void RestoreAtExit() {
  if (ActiveHost) ActiveHost->Restore();
}

uint64_t Now() {
  auto now = std::chrono::steady_clock::now().time_since_epoch();
  return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
}

timespec Span(int milliseconds) { return {milliseconds / 1000, static_cast<long>(milliseconds % 1000) * 1'000'000}; }

KeyDecoder DecoderFor(const TerminalDescription& terminal, bool utf8) {
  KeyTable keys = KeyTable::For(terminal.Keys);
  if (utf8) return KeyDecoder(std::move(keys));
  // Each byte the character the locale makes of it, or the byte itself where it makes none.
  std::array<char32_t, 256> characters{};
  for (int byte = 0; byte < 256; ++byte) {
    char ch = static_cast<char>(byte);
    wchar_t wide = 0;
    std::mbstate_t state{};
    std::size_t length = std::mbrtowc(&wide, &ch, 1, &state);
    characters[byte] = length <= 1 ? static_cast<char32_t>(wide) : static_cast<char32_t>(byte);
  }
  return KeyDecoder(std::move(keys), characters);
}

}  // namespace

int EscapeDelayFrom(const char* setting) {
  if (setting == nullptr || *setting == '\0') return DefaultEscapeDelay;
  char* end = nullptr;
  errno = 0;
  long value = std::strtol(setting, &end, 10);
  if (*end != '\0' || errno != 0 || value < 0 || value > INT_MAX) return DefaultEscapeDelay;
  return static_cast<int>(value);
}

TerminalHost::TerminalHost(const TerminalDescription& terminal, bool utf8, int input, int output, int escapeDelay)
    : input_(input),
      output_(output),
      escapeDelay_(escapeDelay),
      colours_(ColoursOf(terminal)),
      writer_(terminal, GlyphsFor(utf8, terminal.AlternatePairs)),
      decoder_(DecoderFor(terminal, utf8)) {}

TerminalHost::~TerminalHost() {
  Restore();
  if (ActiveHost == this) ActiveHost = nullptr;
}

void TerminalHost::Start() {
  // Our own opening of the terminal for the frames, which alone can be non-blocking without touching the
  // shell's: a terminal that stops reading then never keeps a write, or the program, waiting. Where it cannot be
  // opened by name (another user's, another pseudo-terminal instance's), the shell's blocking one is written from
  // a thread of its own, and the wait for it is just as interruptible.
  char path[256];
  if (::ttyname_r(output_, path, sizeof path) == 0)
    if (int fd = ::open(path, O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC); fd >= 0) output_ = fd;
  ::tcgetattr(input_, &saved_);
  TakeTerminalSize();
  // Keys one at a time, unseen, Enter as CR as on the PC; Ctrl+C still interrupts and Ctrl+Z still suspends,
  // as users expect of a terminal program. Flow control off: Ctrl+S would freeze the screen, and Ctrl+S and
  // Ctrl+Q would never arrive. No output processing either: the frames place the cursor themselves and hold
  // no newline or tab, and the driver then passes them on without looking at every byte.
  ours_ = saved_;
  ours_.c_iflag &= ~static_cast<tcflag_t>(IXON | ICRNL | INLCR | IGNCR);
  ours_.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ECHONL);
  ours_.c_lflag |= ISIG;
  ours_.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  ours_.c_cc[VMIN] = 1;
  ours_.c_cc[VTIME] = 0;
  running_ = true;
  ActiveHost = this;
  static bool exitHookRegistered = false;
  if (!exitHookRegistered) std::atexit(RestoreAtExit);
  exitHookRegistered = true;
  terminal_signals::ArmCrashRestore(output_, saved_, writer_.LeaveText(false));
  ::tcsetattr(input_, TCSANOW, &ours_);
}

void TerminalHost::ShowAs(const DisplayProfile& profile) {
  looks_ = LooksFor(colours_, profile.Monochrome());
  looksChosen_ = true;
  writer_.SetLooks(looks_);
}

void TerminalHost::Present(const TextPage& page, const CursorView& cursor) {
  if (!running_) return;
  cursor_ = cursor;
  page_ = &page;
  Show();
}

// One frame, in one write: the page in its view, or the size notice.
void TerminalHost::Show() {
  if (page_ == nullptr) return;  // nothing presented yet
  if (!looksChosen_) ShowAs(profiles::Vga());
  view_ = ViewFor(*page_, looks_, width_, height_);
  if (decoder_.SynchronizedOutputReported()) writer_.SetSynchronized(true);
  int styleBefore = writer_.CursorStyleSent();
  std::string_view frame =
      view_.Fits ? writer_.Frame(*page_, view_, cursor_, width_, height_) : writer_.Notice(SizeNotice(width_, height_));
  if (frame.empty()) return;
  // Once the cursor's shape is changed, a crash gives the terminal its own back.
  if (styleBefore != writer_.CursorStyleSent() && styleBefore < 0)
    terminal_signals::ArmCrashRestore(output_, saved_, writer_.LeaveText(false));
  if (!Send(frame)) writer_.Invalidate();  // the terminal shows who knows what: all of it next time
}

// Writes all of bytes however the terminal takes them: after an interruption, after part of them, and while
// it takes none at all, waiting for it; a signal that ends the program ends it meanwhile, and nothing else is
// acted on until the frame is out. False when the terminal refuses them; a terminal that is gone ends the program.
bool TerminalHost::Send(std::string_view bytes) {
  sending_ = true;
  Written written = ::WriteAll(*this, output_, bytes);
  sending_ = false;
  if (written.Error == EIO) HangUp();
  return written.Ok();
}

// The same within a time limit, for giving the terminal back: a terminal that does not read by then is not
// waited for. Signals are no longer acted on.
void TerminalHost::SendWithin(std::string_view bytes, int milliseconds) {
  ::WriteAll(Waits::Plain(), output_, bytes, milliseconds);
}

// A wait of the outside world's (a file, the printer, the spooler): every signal is acted on as in the waits
// for keys, but while a frame is going out, only one that ends the program.
short TerminalHost::Until(int fd, short events, int timeout) {
  uint64_t deadline = Now() + static_cast<uint64_t>(std::max(timeout, 0));
  for (;;) {
    uint64_t now = Now();
    int left = timeout < 0 ? -1 : static_cast<int>(deadline > now ? deadline - now : 0);
    pollfd port{fd, events, 0};
    timespec span = Span(left);
    int ready = ::ppoll(&port, 1, left < 0 ? nullptr : &span, terminal_signals::WhileWaiting());
    if (ready > 0) return port.revents;
    if (ready == 0) return 0;
    if (errno != EINTR) return POLLERR;
    if (sending_ || !running_) {
      if (int signal = terminal_signals::Pending()) EndBy(signal);
    } else {
      ActOnSignals();
    }
  }
}

std::size_t TerminalHost::WriteAll(int descriptor, std::string_view bytes) { return ::WriteAll(*this, descriptor, bytes).Count; }

// One wait for input (reading) or for signals alone, at most timeout ms (-1: none).
TerminalHost::Woken TerminalHost::Wait(bool reading, int timeout) {
  pollfd in{input_, static_cast<short>(reading ? POLLIN : 0), 0};
  timespec span = Span(timeout);
  int ready = ::ppoll(&in, 1, timeout < 0 ? nullptr : &span, terminal_signals::WhileWaiting());
  if (ready < 0) return errno == EINTR ? Woken::Signal : Woken::Gone;
  if (ready == 0) return Woken::Time;
  return (in.revents & POLLIN) != 0 ? Woken::Input : Woken::Gone;
}

// Everything the terminal has sent so far, read in blocks, and with untilKey, waits until a key comes.
// What the key decoder holds (Esc, the beginning of a key string) waits for the rest only as long as it may.
// While the size notice shows, keys are read and thrown away: they would act on a page nobody can see.
void TerminalHost::Read(KeyQueue& keys, bool untilKey) {
  char buffer[4096];
  for (;;) {
    ActOnSignals();
    KeyQueue& into = view_.Fits ? keys : discarded_;
    int held = decoder_.Wait(escapeDelay_);
    int timeout = untilKey && keys.Empty() ? -1 : 0;
    if (held >= 0)
      timeout = static_cast<int>(std::max<int64_t>(0, static_cast<int64_t>(heldSince_ + held) - static_cast<int64_t>(Now())));
    switch (Wait(true, timeout)) {
      case Woken::Input: {
        ssize_t count = ::read(input_, buffer, sizeof buffer);
        if (count == 0 || (count < 0 && errno == EIO)) HangUp();
        if (count > 0) {
          decoder_.Feed(std::string_view(buffer, static_cast<std::size_t>(count)), into);
          heldSince_ = Now();
        }
        break;
      }
      case Woken::Gone: HangUp();
      case Woken::Signal: break;
      case Woken::Time:
        if (held < 0) return;  // nothing more now, and nothing waiting to be completed
        decoder_.TimeOut(into);
        break;
    }
    while (!discarded_.Empty()) discarded_.Pop();
    if (untilKey && !keys.Empty() && decoder_.Wait(escapeDelay_) < 0) return;
  }
}

void TerminalHost::ActOnSignals() {
  if (int signal = terminal_signals::Pending()) EndBy(signal);
  if (terminal_signals::TakeStopRequest()) Stop();
  // A resize can arrive as more than one signal, or change nothing: only a real change is drawn again.
  if (terminal_signals::TakeResize() && TakeTerminalSize()) {
    writer_.Invalidate();
    Show();
  }
}

// Takes the terminal's size when it has changed; true then.
bool TerminalHost::TakeTerminalSize() {
  winsize size{};
  if (::ioctl(input_, TIOCGWINSZ, &size) != 0 || size.ws_row == 0 || size.ws_col == 0) return false;
  if (size.ws_row == height_ && size.ws_col == width_) return false;
  height_ = size.ws_row;
  width_ = size.ws_col;
  return true;
}

// Ctrl+Z: the shell gets the terminal as it was, cursor shape included; on fg the reader's screen is entered
// again and the whole page sent, since the shell has written over it.
void TerminalHost::Stop() {
  SendWithin(writer_.LeaveText(false), 1000);
  ::tcsetattr(input_, TCSANOW, &saved_);
  terminal_signals::StopUntilContinued();
  ::tcsetattr(input_, TCSANOW, &ours_);
  writer_.Invalidate(true);
  terminal_signals::ArmCrashRestore(output_, saved_, writer_.LeaveText(false));
  TakeTerminalSize();
  Show();
}

void TerminalHost::WaitForInput(KeyQueue& keys) {
  if (running_) Read(keys, true);
}

void TerminalHost::PollInput(KeyQueue& keys) {
  if (running_) Read(keys, false);
}

// Keys are left unread meanwhile; signals, a resize and a terminal that is gone are not.
void TerminalHost::Pause(unsigned milliseconds) {
  if (!running_) return;
  uint64_t deadline = Now() + milliseconds;
  for (;;) {
    ActOnSignals();
    uint64_t now = Now();
    if (now >= deadline) return;
    if (Wait(false, static_cast<int>(std::min<uint64_t>(deadline - now, INT_MAX))) == Woken::Gone) HangUp();
  }
}

uint64_t TerminalHost::Milliseconds() { return Now(); }

// The terminal has gone (closed, hung up): nothing more will come, so the program ends now, as a hang-up
// would have ended it, with what it had queued left undone.
void TerminalHost::HangUp() { EndBy(SIGHUP); }

// After the terminal is given back, the program ends by the signal itself, so that the shell sees it (and a
// loop around the reader stops at one Ctrl+C).
void TerminalHost::EndBy(int signal) {
  Leave();
  terminal_signals::EndBy(signal);
}

void TerminalHost::Restore() {
  if (!running_) return;
  running_ = false;
  terminal_signals::DisarmCrashRestore();
  ::tcsetattr(input_, TCSANOW, &saved_);
  // After a signal the rest of a frame the terminal has not taken is dropped, so that giving it back does not
  // wait behind it.
  if (terminal_signals::Pending()) ::tcflush(output_, TCOFLUSH);
  SendWithin(writer_.LeaveText(true), 1000);
}

// The terminal given back, then what the caller asked to be done on the way out, once.
void TerminalHost::Leave() {
  Restore();
  if (std::function<void()> leaving = std::exchange(leaving_, nullptr)) leaving();
}

void TerminalHost::Terminate(int exitCode, std::string_view message) {
  Leave();
  if (!message.empty()) {
    std::string line(message);
    line += '\n';
    ssize_t ignored = ::write(STDERR_FILENO, line.data(), line.size());
    (void)ignored;
  }
  std::exit(exitCode);
}
