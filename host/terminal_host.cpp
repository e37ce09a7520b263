// The terminal front end: terminfo's strings for the frames, each in one write, and for the keys, which
// are read here in blocks and matched; the terminal's modes set and given back here on every way out.
#include "host/terminal_host.h"

#include <langinfo.h>
#include <poll.h>
#include <signal.h>
#include <strings.h>
#include <sys/ioctl.h>
#include <term.h>  // its capability macros (lines, columns, ...) shadow plain names: avoid them here
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "host/cell_look.h"
#include "host/frame_writer.h"
#include "host/key_strings.h"
#include "host/locale_name.h"
#include "host/number_forms.h"
#include "host/page_view.h"
#include "host/size_notice.h"
#include "host/terminal_signals.h"
#include "platform/write_all.h"

namespace {

// Shared with the exit hook, so plain globals: there is only one terminal.
termios SavedTermios;
termios ProgramTermios;  // ours, given back after a stop
std::string KeypadOn;
TerminalHost* ActiveHost = nullptr;
std::string FinalScreenText;  // what leaves the terminal cleared, normal colours, cursor visible top left
// What a crash sends: the second also gives the cursor back its own shape, once we have changed it.
std::string CrashText, CrashTextWithShape;

void RestoreAtExit() {
  if (ActiveHost) ActiveHost->Restore();
}

// A terminfo string without its padding delays ($<5>), which only tputs would honour.
std::string Capability(const char* name, const char* fallback) {
  const char* value = tigetstr(name);
  if (value == nullptr || value == reinterpret_cast<char*>(-1)) return fallback;
  std::string text;
  for (const char* p = value; *p; ++p) {
    if (p[0] == '$' && p[1] == '<') {
      const char* end = std::strchr(p, '>');
      if (end) {
        p = end;
        continue;
      }
    }
    text += *p;
  }
  return text;
}

// A capability of one number as a function of it: expanded here where its form is plain, else through
// tiparm with its results kept, since tiparm parses the string at every call.
std::function<std::string(int)> OneParameter(const char* name) {
  std::string text = Capability(name, "");
  if (text.empty()) return {};
  if (auto plain = PlainNumberForm(text)) return plain;
  auto kept = std::make_shared<std::vector<std::string>>();
  return [text, kept](int n) -> std::string {
    if (n < 0 || n > 1000) return tiparm(text.c_str(), n);
    if (kept->size() <= static_cast<std::size_t>(n)) kept->resize(static_cast<std::size_t>(n) + 1);
    std::string& value = (*kept)[static_cast<std::size_t>(n)];
    if (value.empty()) value = tiparm(text.c_str(), n);
    return value;
  };
}

// Cursor addressing; where it is the common CSI row ; column H, formatted here without tiparm.
std::function<std::string(int, int)> CursorAddressing(bool& isCommon) {
  std::string cup = Capability("cup", "");
  isCommon = true;
  if (!IsCommonCursorAddressing(cup))  // a description may spell the same form another way
    for (auto [row, column] : {std::pair{0, 0}, std::pair{9, 79}, std::pair{24, 7}, std::pair{123, 456}})
      isCommon = isCommon && tiparm(cup.c_str(), row, column) == CommonCursorAddress(row, column);
  if (isCommon) return CommonCursorAddress;
  return [cup](int row, int column) { return std::string(tiparm(cup.c_str(), row, column)); };
}

// The DECSCUSR sequence for a cursor style, through terminfo's Ss where the terminal has it.
// Style 0 is the terminal's own default, which the user may have chosen; terminfo's Se assumes a block.
std::string CursorStyleSequence(int style) {
  const char* ss = tigetstr("Ss");
  if (ss != nullptr && ss != reinterpret_cast<char*>(-1)) return tiparm(ss, style);
  return "\033[" + std::to_string(style) + " q";
}

}  // namespace

TerminalHost::TerminalHost() = default;

TerminalHost::~TerminalHost() {
  Restore();
  if (ActiveHost == this) ActiveHost = nullptr;
}

bool TerminalHost::Start(std::string& problem) {
  // Only the character set matters here, and most locale names say it; the other categories would cost a
  // file each to load.
  std::optional<bool> named = NamedUtf8(std::getenv("LC_ALL"), std::getenv("LC_CTYPE"), std::getenv("LANG"));
  if (!named) std::setlocale(LC_CTYPE, "");
  const char* term = std::getenv("TERM");
  if (term == nullptr || *term == '\0') {
    problem = "TERM is not set; set it to the type of your terminal";
    return false;
  }
  // The description stays loaded for the program's life: its strings are asked for again after a stop.
  int found = 0;
  if (setupterm(term, STDOUT_FILENO, &found) != 0) {
    problem = std::string("the terminal type \"") + term + "\" is not known here; set TERM to the type of your terminal";
    return false;
  }
  // A type that cannot place the cursor (dumb) would scroll the page into garbage.
  const char* cup = tigetstr("cup");
  if (cup == nullptr || cup == reinterpret_cast<char*>(-1)) {
    del_curterm(cur_term);
    problem = std::string("the terminal type \"") + term +
              "\" cannot move the cursor, which a full-screen reader needs; set TERM to the type of your terminal";
    return false;
  }
  ::tcgetattr(STDIN_FILENO, &SavedTermios);
  TakeTerminalSize();
  running_ = true;
  ActiveHost = this;
  static bool exitHookRegistered = false;
  if (!exitHookRegistered) std::atexit(RestoreAtExit);
  exitHookRegistered = true;

  if (named) {
    utf8_ = *named;
  } else {
    const char* codeset = nl_langinfo(CODESET);
    utf8_ = strcasecmp(codeset, "UTF-8") == 0 || strcasecmp(codeset, "UTF8") == 0;
  }

  // Keys one at a time, unseen, Enter as CR as on the PC; Ctrl+C still interrupts and Ctrl+Z still suspends,
  // as users expect of a terminal program. Flow control off: Ctrl+S would freeze the screen, and Ctrl+S and
  // Ctrl+Q would never arrive. No output processing either: the frames place the cursor themselves and hold
  // no newline or tab, and the driver then passes them on without looking at every byte.
  ProgramTermios = SavedTermios;
  ProgramTermios.c_iflag &= ~static_cast<tcflag_t>(IXON | ICRNL | INLCR | IGNCR);
  ProgramTermios.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ECHONL);
  ProgramTermios.c_lflag |= ISIG;
  ProgramTermios.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  ProgramTermios.c_cc[VMIN] = 1;
  ProgramTermios.c_cc[VTIME] = 0;
  ::tcsetattr(STDIN_FILENO, TCSANOW, &ProgramTermios);
  PrepareKeys();
  PrepareColours();
  PrepareFrames();  // the looks wait for the profile: ShowAs, or the colour one at the first frame

  FinalScreenText = Capability("sgr0", "\033[m") + Capability("op", "") + Capability("clear", "\033[H\033[2J") +
                    Capability("cnorm", "\033[?25h");
  std::string leave = Capability("cnorm", "\033[?25h") + (KeypadOn.empty() ? "" : Capability("rmkx", "")) +
                      Capability("rmcup", "");
  CrashText = Capability("sgr0", "\033[m") + leave;
  CrashTextWithShape = Capability("sgr0", "\033[m") + CursorStyleSequence(0) + leave;
  terminal_signals::ArmCrashRestore(SavedTermios, CrashText);
  terminal_signals::Install();
  return true;
}

// The keypad mode that makes the terminal send its key strings, how long a string's beginning waits for the
// rest, and what F13 and up mean. The strings themselves are matched once the first key comes.
void TerminalHost::PrepareKeys() {
  KeypadOn = Capability("smkx", "");
  // ESCDELAY, when set to a number of milliseconds, as terminal programs commonly take it.
  escapeDelay_ = 25;
  if (const char* delay = std::getenv("ESCDELAY"); delay != nullptr && *delay != '\0') {
    char* end = nullptr;
    long value = std::strtol(delay, &end, 0);
    if (*end == '\0' && value >= 0 && value <= INT_MAX) escapeDelay_ = static_cast<int>(value);
  }
  // Where F13 and up are not Shift+F1 and on, they are other keys (Shift+F3 on the Linux console).
  const char* kf13 = tigetstr("kf13");
  decoder_.SetModifiedFunctionsNumbered(kf13 != nullptr && kf13 != reinterpret_cast<char*>(-1) &&
                                        std::strcmp(kf13, "\033[1;2P") == 0);
}

// The terminal type's key strings and, in a locale that is not UTF-8, its characters: built when the first
// input comes, which keeps them out of the time to the first screen.
KeyInput& TerminalHost::Input() {
  if (input_) return *input_;
  // Straight from the loaded description, by index: looking each name up would cost more than the rest.
  std::vector<KeyCapability> capabilities;
  const TERMTYPE& type = cur_term->type;
  int standard = type.num_Strings;
#if NCURSES_XNAMES
  standard -= type.ext_Strings;
#endif
  capabilities.reserve(160);
  for (int i = 0; i < type.num_Strings; ++i) {
    const char* value = type.Strings[i];
    if (value == nullptr || value == reinterpret_cast<char*>(-1) || *value == '\0') continue;
    const char* name = nullptr;
    if (i < standard) {
      name = strnames[i];
#if NCURSES_XNAMES
    } else {
      // The extended names follow the boolean and numeric ones.
      name = type.ext_Names[type.ext_Booleans + type.ext_Numbers + (i - standard)];
#endif
    }
    if (name != nullptr && name[0] == 'k') capabilities.push_back({name, value, i >= standard});
  }
  KeyStrings keys = KeyStrings::For(capabilities);
  if (utf8_) {
    input_ = std::make_unique<KeyInput>(std::move(keys));
  } else {
    std::array<char32_t, 256> characters{};
    for (int byte = 0; byte < 256; ++byte) {
      char ch = static_cast<char>(byte);
      wchar_t wide = 0;
      std::mbstate_t state{};
      std::size_t length = std::mbrtowc(&wide, &ch, 1, &state);
      characters[byte] = length <= 1 ? static_cast<char32_t>(wide) : static_cast<char32_t>(byte);
    }
    input_ = std::make_unique<KeyInput>(std::move(keys), characters);
  }
  return *input_;
}

// Colours are sent by number (setaf/setab), so no colour pairs are needed.
void TerminalHost::PrepareColours() {
  colours_ = ColourKind::None;
  if (Capability("setaf", "").empty() || Capability("setab", "").empty()) return;
  int colours = tigetnum("colors"), pairs = tigetnum("pairs");
  if (colours >= 16 && pairs > 1 + 7 * 16 + 15)
    colours_ = ColourKind::Sixteen;
  else if (colours >= 8 && pairs >= 64)
    colours_ = ColourKind::Eight;
}

void TerminalHost::PrepareFrames() {
  TerminalStrings strings;
  bool commonMoves = false;
  strings.MoveTo = CursorAddressing(commonMoves);
  strings.Right = OneParameter("cuf");
  std::string cuf = Capability("cuf", "");
  strings.CsiMoves = commonMoves && (cuf.empty() || cuf == "\033[%p1%dC");
  strings.EraseCharacters = OneParameter("ech");
  strings.ClearScreen = Capability("clear", "\033[H\033[2J");
  strings.BackColourErase = tigetflag("bce") > 0;
  strings.Reset = Capability("sgr0", "\033[m");
  strings.Bold = Capability("bold", "");
  strings.Underline = Capability("smul", "");
  strings.Reverse = Capability("rev", "");
  strings.Blink = Capability("blink", "");
  if (colours_ != ColourKind::None) {
    strings.Foreground = OneParameter("setaf");
    strings.Background = OneParameter("setab");
  }
  strings.HideCursor = Capability("civis", "");
  strings.ShowCursor = Capability("cnorm", "");
  strings.CursorStyle = CursorStyleSequence;
  strings.AltCharsetOn = Capability("smacs", "");
  strings.AltCharsetOff = Capability("rmacs", "");
  strings.LastCellScrolls = tigetflag("am") > 0 && tigetflag("xenl") <= 0;
  // Synchronized output: named by terminfo, or else switched on once the terminal answers our query.
  std::string sync = Capability("Sync", "");
  syncNamed_ = !sync.empty();
  strings.SyncBegin = syncNamed_ ? tiparm(sync.c_str(), 1) : "\033[?2026h";
  strings.SyncEnd = syncNamed_ ? tiparm(sync.c_str(), 2) : "\033[?2026l";
  writer_ = std::make_unique<FrameWriter>(std::move(strings), GlyphsFor(utf8_, Capability("acsc", "")));
  enterText_ = Capability("smcup", "") + KeypadOn;
  pendingText_ = enterText_ + (syncNamed_ ? "" : "\033[?2026$p");
}

bool TerminalHost::TerminalHasColours() const { return colours_ != ColourKind::None; }

void TerminalHost::ShowAs(const DisplayProfile& profile) {
  looks_ = LooksFor(colours_, profile.Monochrome());
  looksChosen_ = true;
  if (writer_) writer_->SetLooks(looks_);
}

void TerminalHost::Present(const TextPage& page, const CursorView& cursor) {
  if (!running_) return;
  cursor_ = cursor;
  page_ = &page;
  Show();
}

// One frame, in one write, with whatever must go before it (entering the full screen).
void TerminalHost::Show() {
  if (page_ == nullptr) return;  // nothing presented yet
  if (!looksChosen_) ShowAs(profiles::Vga());
  view_ = ViewFor(*page_, looks_, width_, height_);
  writer_->SetSynchronized(syncNamed_ || decoder_.SynchronizedOutputReported());
  int styleBefore = writer_->CursorStyleSent();
  std::string_view frame = view_.Fits ? writer_->Frame(*page_, view_, cursor_, width_, height_)
                                      : writer_->Notice(SizeNotice(width_, height_));
  std::string before;
  before.swap(pendingText_);
  if (!before.empty()) frame = before.append(frame);
  if (frame.empty()) return;
  if (styleBefore < 0 && writer_->CursorStyleSent() >= 0) terminal_signals::ArmCrashRestore(SavedTermios, CrashTextWithShape);
  WriteAll(STDOUT_FILENO, frame);
}

// Everything the terminal has sent so far, read in blocks. While the size notice shows, keys are read and
// thrown away: they would act on a page nobody can see.
// Readable: the wait has just seen input, so the first look is spared.
void TerminalHost::Drain(KeyQueue& keys, bool readable) {
  char buffer[4096];
  for (;;) {
    // A resize can arrive as more than one signal: only a real change is drawn again.
    if (terminal_signals::TakeResize() && TakeTerminalSize()) OnResize();
    // The beginning of a key string waits for the rest, unless the escape delay passes first.
    bool waiting = input_ && input_->Waiting();
    pollfd input{STDIN_FILENO, POLLIN, readable ? static_cast<short>(POLLIN) : static_cast<short>(0)};
    int ready = readable ? 1 : ::poll(&input, 1, waiting ? escapeDelay_ : 0);
    readable = false;
    if (ready < 0 && errno == EINTR) continue;
    ssize_t count = 0;
    if (ready > 0 && (input.revents & POLLIN)) count = ::read(STDIN_FILENO, buffer, sizeof buffer);
    if (count < 0 && errno == EINTR) continue;
    if (count > 0) {
      Input().Feed(std::string_view(buffer, static_cast<std::size_t>(count)), events_);
    } else if (waiting) {
      input_->GiveUp(events_);
    } else {
      PcKeys typed = decoder_.NoMoreInput();
      if (view_.Fits) typed.AppendTo(keys);
      return;
    }
    Deliver(keys);
  }
}

void TerminalHost::Deliver(KeyQueue& keys) {
  for (const InputEvent& e : events_) {
    PcKeys typed = e.What == InputEvent::Code ? decoder_.Code(e.Value) : decoder_.Character(static_cast<char32_t>(e.Value));
    if (view_.Fits) typed.AppendTo(keys);
  }
  events_.clear();
}

// The whole screen is sent again, so that nothing stale stays.
void TerminalHost::OnResize() {
  writer_->Invalidate();
  Show();
}

// Takes the terminal's size when it has changed; true then.
bool TerminalHost::TakeTerminalSize() {
  winsize size{};
  if (::ioctl(STDIN_FILENO, TIOCGWINSZ, &size) != 0 || size.ws_row == 0 || size.ws_col == 0) return false;
  if (size.ws_row == height_ && size.ws_col == width_) return false;
  height_ = size.ws_row;
  width_ = size.ws_col;
  return true;
}

// While pausing, keys are left unread; a resize is noticed from the terminal's size.
void TerminalHost::FollowTerminalSize() {
  if (TakeTerminalSize()) OnResize();
}

void TerminalHost::ActOnSignal() {
  if (int signal = terminal_signals::Pending()) Terminate(128 + signal, "");
  if (terminal_signals::TakeStopRequest()) Stop();
}

// Ctrl+Z: the shell gets the terminal as it was, cursor shape included; on fg the whole screen is sent again,
// since the shell has written over it, and the cursor shape is sent afresh.
void TerminalHost::Stop() {
  WriteAll(STDOUT_FILENO, LeaveText());
  writer_->ForgetCursor();
  terminal_signals::ArmCrashRestore(SavedTermios, CrashText);
  // A wrapper script in the same job stops at once and the shell takes the terminal: SIGTTOU held lets
  // the modes be given back from the background instead of stopping us with the terminal still raw.
  sigset_t backgroundWrites, before;
  sigemptyset(&backgroundWrites);
  sigaddset(&backgroundWrites, SIGTTOU);
  pthread_sigmask(SIG_BLOCK, &backgroundWrites, &before);
  ::tcsetattr(STDIN_FILENO, TCSADRAIN, &SavedTermios);
  pthread_sigmask(SIG_SETMASK, &before, nullptr);
  terminal_signals::StopUntilContinued();
  ::tcsetattr(STDIN_FILENO, TCSADRAIN, &ProgramTermios);
  pendingText_ = enterText_;
  TakeTerminalSize();
  OnResize();
}

// What gives the terminal back: its own cursor shape, attributes off, cursor shown, keypad and screen as they were.
std::string TerminalHost::LeaveText() const {
  return (writer_->CursorStyleSent() >= 0 ? CursorStyleSequence(0) : std::string()) + CrashText;
}

void TerminalHost::WaitForInput(KeyQueue& keys) {
  if (!running_) return;
  terminal_signals::InstallRest();
  terminal_signals::Held held;
  bool readable = false;
  for (;;) {
    Drain(keys, readable);
    ActOnSignal();
    if (!keys.Empty()) return;
    // No timeout: an idle reader uses no processor time.
    pollfd input{STDIN_FILENO, POLLIN, 0};
    int ready = ::ppoll(&input, 1, nullptr, held.WhileWaiting());
    if (ready > 0 && (input.revents & (POLLHUP | POLLERR | POLLNVAL))) Terminate(128 + SIGHUP, "");  // the terminal is gone
    readable = ready > 0 && (input.revents & POLLIN);
  }
}

void TerminalHost::PollInput(KeyQueue& keys) {
  if (!running_) return;
  terminal_signals::InstallRest();
  Drain(keys);
  ActOnSignal();
}

void TerminalHost::Pause(unsigned milliseconds) {
  if (!running_) return;
  terminal_signals::InstallRest();
  terminal_signals::Held held;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
  for (;;) {
    ActOnSignal();
    FollowTerminalSize();
    auto left = std::chrono::duration_cast<std::chrono::nanoseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return;
    timespec timeout{static_cast<time_t>(left.count() / 1'000'000'000), static_cast<long>(left.count() % 1'000'000'000)};
    ::ppoll(nullptr, 0, &timeout, held.WhileWaiting());
  }
}

uint64_t TerminalHost::Milliseconds() {
  auto now = std::chrono::steady_clock::now().time_since_epoch();
  return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
}

void TerminalHost::Restore() {
  if (!running_) return;
  running_ = false;
  terminal_signals::DisarmCrashRestore();
  ::tcsetattr(STDIN_FILENO, TCSADRAIN, &SavedTermios);
  WriteAll(STDOUT_FILENO, LeaveText() + FinalScreenText);
}

void TerminalHost::Terminate(int exitCode, std::string_view message) {
  Restore();
  if (!message.empty()) {
    std::string line(message);
    line += '\n';
    WriteAll(STDERR_FILENO, line);
  }
  std::exit(exitCode);
}
