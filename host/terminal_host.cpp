// The terminal front end: curses (ncursesw) reads and names the keys; frames are written here from
// terminfo's strings, each in one write; the terminal given back on every way out.
#include "host/terminal_host.h"

#include <curses.h>
#include <fcntl.h>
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
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "host/cell_look.h"
#include "host/frame_writer.h"
#include "host/page_view.h"
#include "host/size_notice.h"
#include "host/terminal_signals.h"
#include "platform/write_all.h"

// The decoder mirrors these values so that it can be built and tested without curses.
static_assert(key_code::Down == KEY_DOWN && key_code::Up == KEY_UP && key_code::Left == KEY_LEFT &&
              key_code::Right == KEY_RIGHT && key_code::Home == KEY_HOME && key_code::Backspace == KEY_BACKSPACE);
static_assert(key_code::F0 == KEY_F0 && key_code::F(12) == KEY_F(12) && key_code::Delete == KEY_DC &&
              key_code::Insert == KEY_IC && key_code::NextPage == KEY_NPAGE && key_code::PreviousPage == KEY_PPAGE);
static_assert(key_code::Enter == KEY_ENTER && key_code::KeypadUpperLeft == KEY_A1 && key_code::KeypadUpperRight == KEY_A3 &&
              key_code::KeypadLowerLeft == KEY_C1 && key_code::KeypadLowerRight == KEY_C3);
static_assert(key_code::BackTab == KEY_BTAB && key_code::End == KEY_END && key_code::Find == KEY_FIND &&
              key_code::Select == KEY_SELECT && key_code::Resize == KEY_RESIZE);
static_assert(key_code::ShiftDelete == KEY_SDC && key_code::ShiftEnd == KEY_SEND && key_code::ShiftHome == KEY_SHOME &&
              key_code::ShiftInsert == KEY_SIC && key_code::ShiftLeft == KEY_SLEFT && key_code::ShiftNext == KEY_SNEXT &&
              key_code::ShiftPrevious == KEY_SPREVIOUS && key_code::ShiftRight == KEY_SRIGHT);
static_assert(key_code::ScrollForward == KEY_SF && key_code::ScrollBackward == KEY_SR);
// Curses codes below KEY_MAX reach the decoder as they are; ours lie above them, so the two never meet.
static_assert(key_code::FirstDefined > KEY_MAX);

struct TerminalHost::Curses {
  SCREEN* Screen = nullptr;
  WINDOW* Pad = nullptr;
};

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

// A parameterised capability as a function of its parameter, its results kept: tiparm parses the
// string at every call, and a frame asks for the same few values again and again.
std::function<std::string(int)> OneParameter(const char* name) {
  std::string text = Capability(name, "");
  if (text.empty()) return {};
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
std::function<std::string(int, int)> CursorAddressing() {
  std::string cup = Capability("cup", "");
  auto common = [](int row, int column) { return "\033[" + std::to_string(row + 1) + ";" + std::to_string(column + 1) + "H"; };
  bool isCommon = true;
  for (auto [row, column] : {std::pair{0, 0}, std::pair{9, 79}, std::pair{24, 7}, std::pair{123, 456}})
    isCommon = isCommon && tiparm(cup.c_str(), row, column) == common(row, column);
  if (isCommon) return common;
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

TerminalHost::TerminalHost() : curses_(std::make_unique<Curses>()) {}

TerminalHost::~TerminalHost() {
  Restore();
  if (ActiveHost == this) ActiveHost = nullptr;
}

bool TerminalHost::Start(std::string& problem) {
  // Only the character set matters here; the other categories would cost a file each to load.
  std::setlocale(LC_CTYPE, "");
  const char* term = std::getenv("TERM");
  if (term == nullptr || *term == '\0') {
    problem = "TERM is not set; set it to the type of your terminal";
    return false;
  }
  // A type that cannot place the cursor (dumb) would scroll the page into garbage: asked before curses starts,
  // since newterm leaks when it fails.
  int found = 0;
  if (setupterm(term, STDOUT_FILENO, &found) != OK) {
    problem = std::string("the terminal type \"") + term + "\" is not known here; set TERM to the type of your terminal";
    return false;
  }
  const char* cup = tigetstr("cup");
  bool addressable = cup != nullptr && cup != reinterpret_cast<char*>(-1);
  // newterm reads the description again for its own screen: this one is only for the question.
  del_curterm(cur_term);
  if (!addressable) {
    problem = std::string("the terminal type \"") + term +
              "\" cannot move the cursor, which a full-screen reader needs; set TERM to the type of your terminal";
    return false;
  }
  ::tcgetattr(STDIN_FILENO, &SavedTermios);
  // Curses only reads keys: the frames are ours. It gets a descriptor of its own that is the null device
  // while newterm runs, so that what newterm sends to set the terminal up goes nowhere, and the terminal
  // after, for its mode and size calls. Not descriptor 1, which setupterm would trade for standard error.
  int nullDevice = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
  int cursesOutput = nullDevice < 0 ? -1 : ::fcntl(nullDevice, F_DUPFD_CLOEXEC, 3);
  if (nullDevice >= 0) ::close(nullDevice);
  FILE* cursesFile = cursesOutput < 0 ? nullptr : ::fdopen(cursesOutput, "w");
  if (cursesFile == nullptr) {
    problem = std::string("cannot open the null device: ") + std::strerror(errno);
    return false;
  }
  // Nor does it need screens the size of the terminal: one cell each, through the size it takes from the
  // environment, which is given back at once.
  const char* names[] = {"LINES", "COLUMNS"};
  std::string before[2];
  bool had[2];
  for (int i = 0; i < 2; ++i) {
    const char* value = std::getenv(names[i]);
    had[i] = value != nullptr;
    if (had[i]) before[i] = value;
    ::setenv(names[i], "1", 1);
  }
  curses_->Screen = newterm(nullptr, cursesFile, stdin);
  for (int i = 0; i < 2; ++i) had[i] ? ::setenv(names[i], before[i].c_str(), 1) : ::unsetenv(names[i]);
  if (curses_->Screen != nullptr) {
    set_term(curses_->Screen);
    // The keypad mode is ours to send with the frames: curses sends its own to the null device too.
    // A refresh of its one-cell screen then flushes all it still holds there (delay_output would sleep).
    KeypadOn = Capability("smkx", "");
    curses_->Pad = newpad(1, 1);  // only for reading keys
    keypad(curses_->Pad, TRUE);
    nodelay(curses_->Pad, TRUE);
    doupdate();
  }
  ::dup3(STDOUT_FILENO, cursesOutput, O_CLOEXEC);
  if (curses_->Screen == nullptr) {
    std::fclose(cursesFile);
    problem = std::string("the terminal type \"") + term + "\" is not known here; set TERM to the type of your terminal";
    return false;
  }
  // Newterm could not read the modes from the null device.
  def_shell_mode();
  def_prog_mode();
  TakeTerminalSize();
  running_ = true;
  ActiveHost = this;
  static bool exitHookRegistered = false;
  if (!exitHookRegistered) std::atexit(RestoreAtExit);
  exitHookRegistered = true;

  const char* codeset = nl_langinfo(CODESET);
  utf8_ = strcasecmp(codeset, "UTF-8") == 0 || strcasecmp(codeset, "UTF8") == 0;

  // cbreak, not raw: Ctrl+C still interrupts and Ctrl+Z still suspends, as users expect of a terminal program.
  cbreak();
  noecho();
  nonl();  // Enter reads as CR, as on the PC
  // cbreak leaves flow control on: Ctrl+S would freeze the screen and Ctrl+S/Ctrl+Q never arrive.
  // Set after curses' own mode calls, which would put it back, and saved as curses' mode for after a stop.
  termios modes{};
  // The terminal's own echo and line translations are off too, as newterm would have set them on the terminal.
  if (::tcgetattr(STDIN_FILENO, &modes) == 0) {
    modes.c_iflag &= ~static_cast<tcflag_t>(IXON | ICRNL | INLCR | IGNCR);
    modes.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL);
    modes.c_oflag &= ~static_cast<tcflag_t>(ONLCR);
    ::tcsetattr(STDIN_FILENO, TCSANOW, &modes);
  }
  def_prog_mode();
  ::tcgetattr(STDIN_FILENO, &ProgramTermios);
  if (std::getenv("ESCDELAY") == nullptr) set_escdelay(25);
  // Where F13 and up are not Shift+F1 and on, they are other keys (Shift+F3 on the Linux console).
  const char* kf13 = tigetstr("kf13");
  decoder_.SetModifiedFunctionsNumbered(kf13 != nullptr && kf13 != reinterpret_cast<char*>(-1) &&
                                        std::strcmp(kf13, "\033[1;2P") == 0);
  ChooseOwnKeyCodes();
  DefineMissingKeys();
  PrepareColours();
  PrepareFrames();
  ShowAs(profiles::Vga());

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

// Curses numbers a terminal type's extended keys (kLFT5, kpADD, ...) from KEY_MAX up, one code per
// extended capability, some left without a key: ours start above the highest it has named.
// Asking keyname about every code is slow (each call walks the key tree), so ours start past the most
// codes curses can have handed out.
void TerminalHost::ChooseOwnKeyCodes() {
  int highest = KEY_MAX;
#if NCURSES_XNAMES
  highest += cur_term->type.ext_Strings;
#endif
  ownCodesStart_ = highest + 1;
  while (keyname(ownCodesStart_) != nullptr) ++ownCodesStart_;
}

int TerminalHost::CursesCodeFor(int ownCode) const { return ownCodesStart_ + ownCode - key_code::FirstDefined; }

// A code curses returned, as the decoder knows it: curses' own as they are, ours translated back,
// the terminal type's extended keys by their terminfo name; 0 for a key that means nothing here.
int TerminalHost::DecoderCodeFor(int cursesCode) const {
  if (cursesCode < KEY_MAX) return cursesCode;
  int own = cursesCode - ownCodesStart_ + key_code::FirstDefined;
  if (own >= key_code::FirstDefined && own <= key_code::LastDefined) return own;
  const char* name = keyname(cursesCode);
  return name ? key_code::ForTerminfoName(name) : 0;
}

// Home, End, keypad Enter and the modified function keys arrive raw on some terminal types;
// each sequence is added only where terminfo does not already name it.
void TerminalHost::DefineMissingKeys() {
  auto defineIfUnknown = [this](const std::string& sequence, int ownCode) {
    if (key_defined(sequence.c_str()) == 0) define_key(sequence.c_str(), CursesCodeFor(ownCode));
  };
  for (const char* s : {"\033[H", "\033[1~", "\033[7~", "\033OH"}) defineIfUnknown(s, key_code::DefinedHome);
  for (const char* s : {"\033[F", "\033[4~", "\033[8~", "\033OF"}) defineIfUnknown(s, key_code::DefinedEnd);
  defineIfUnknown("\033OM", key_code::DefinedKeypadEnter);

  using key_code::Modifier;
  constexpr struct {
    Modifier Which;
    char Parameter;  // xterm's modifier parameter: 2 Shift, 5 Ctrl, 3 Alt
  } Modifiers[] = {{Modifier::Shift, '2'}, {Modifier::Control, '5'}, {Modifier::Alt, '3'}};
  constexpr const char* FifthToTwelfth[] = {"15", "17", "18", "19", "20", "21", "23", "24"};
  for (int n = 1; n <= 12; ++n) {
    if (n <= 4) {
      char final = static_cast<char>('P' + n - 1);
      defineIfUnknown(std::string("\033O") + final, key_code::Function(Modifier::Plain, n));
      defineIfUnknown(std::string("\033[1") + static_cast<char>('0' + n) + "~", key_code::Function(Modifier::Plain, n));
      for (auto m : Modifiers) defineIfUnknown(std::string("\033[1;") + m.Parameter + final, key_code::Function(m.Which, n));
    } else {
      std::string number = FifthToTwelfth[n - 5];
      defineIfUnknown("\033[" + number + "~", key_code::Function(Modifier::Plain, n));
      for (auto m : Modifiers) defineIfUnknown("\033[" + number + ";" + m.Parameter + "~", key_code::Function(m.Which, n));
    }
  }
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
  strings.MoveTo = CursorAddressing();
  strings.Right = OneParameter("cuf");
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
  if (writer_) writer_->SetLooks(looks_);
}

void TerminalHost::Present(const TextPage& page, const CursorView& cursor) {
  if (!running_) return;
  cursor_ = cursor;
  page_ = page;
  Show();
}

// One frame, in one write, with whatever must go before it (entering the full screen).
void TerminalHost::Show() {
  view_ = ViewFor(page_, looks_, width_, height_);
  writer_->SetSynchronized(syncNamed_ || decoder_.SynchronizedOutputReported());
  int styleBefore = writer_->CursorStyleSent();
  std::string frame = pendingText_ + (view_.Fits ? writer_->Frame(page_, view_, cursor_, width_, height_)
                                                 : writer_->Notice(SizeNotice(width_, height_)));
  pendingText_.clear();
  if (frame.empty()) return;
  if (styleBefore < 0 && writer_->CursorStyleSent() >= 0) terminal_signals::ArmCrashRestore(SavedTermios, CrashTextWithShape);
  WriteAll(STDOUT_FILENO, frame);
}

// While the size notice shows, keys are read and thrown away: they would act on a page nobody can see.
void TerminalHost::Drain(KeyQueue& keys) {
  for (;;) {
    wint_t ch = 0;
    int result = wget_wch(curses_->Pad, &ch);
    PcKeys typed;
    if (result == ERR)
      typed = decoder_.NoMoreInput();
    else if (result == KEY_CODE_YES && ch == KEY_RESIZE) {
      // A resize can arrive as more than one signal: only a real change is drawn again.
      if (TakeTerminalSize()) OnResize();
    } else if (result == KEY_CODE_YES)
      typed = decoder_.Code(DecoderCodeFor(static_cast<int>(ch)));
    else
      typed = decoder_.Character(static_cast<char32_t>(ch));
    if (view_.Fits) typed.AppendTo(keys);
    if (result == ERR) return;
  }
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

// While pausing, keys are left unread, so a resize is noticed from the terminal's size instead of KEY_RESIZE.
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
  terminal_signals::Held held;
  for (;;) {
    Drain(keys);
    ActOnSignal();
    if (!keys.Empty()) return;
    // No timeout: an idle reader uses no processor time.
    pollfd input{STDIN_FILENO, POLLIN, 0};
    int ready = ::ppoll(&input, 1, nullptr, held.WhileWaiting());
    if (ready > 0 && (input.revents & (POLLHUP | POLLERR | POLLNVAL))) Terminate(128 + SIGHUP, "");  // the terminal is gone
  }
}

void TerminalHost::PollInput(KeyQueue& keys) {
  if (!running_) return;
  Drain(keys);
  ActOnSignal();
}

void TerminalHost::Pause(unsigned milliseconds) {
  if (!running_) return;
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
