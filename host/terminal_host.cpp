// The terminal front end on ncursesw: the page in an 80 x 25 pad, sent cell by cell as it changes;
// typed keys decoded into PC keystrokes; the terminal given back on every way out.
// Pad rows and columns are 0-based; the PC's cursor position is 1-based.
#include "host/terminal_host.h"

#include <curses.h>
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
#include <vector>

#include "host/cell_look.h"
#include "host/code_page.h"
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

constexpr int PageRows = TextPage::Rows, PageColumns = TextPage::Columns;

// Shared with the exit hook, so plain globals: there is only one terminal.
termios SavedTermios;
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

// The DECSCUSR sequence for a cursor style, through terminfo's Ss where the terminal has it.
// Style 0 is the terminal's own default, which the user may have chosen; terminfo's Se assumes a block.
std::string CursorStyleSequence(int style) {
  const char* ss = tigetstr("Ss");
  if (ss != nullptr && ss != reinterpret_cast<char*>(-1)) return tiparm(ss, style);
  return "\033[" + std::to_string(style) + " q";
}

chtype AcsFor(code_page::LinePiece piece) {
  using enum code_page::LinePiece;
  switch (piece) {
    case HLine: return ACS_HLINE;
    case VLine: return ACS_VLINE;
    case UpperLeft: return ACS_ULCORNER;
    case UpperRight: return ACS_URCORNER;
    case LowerLeft: return ACS_LLCORNER;
    case LowerRight: return ACS_LRCORNER;
    case LeftTee: return ACS_LTEE;
    case RightTee: return ACS_RTEE;
    case TopTee: return ACS_TTEE;
    case BottomTee: return ACS_BTEE;
    case Plus: return ACS_PLUS;
    case Board: return ACS_BOARD;
    case CheckerBoard: return ACS_CKBOARD;
    case Block: return ACS_BLOCK;
    case UpArrow: return ACS_UARROW;
    case DownArrow: return ACS_DARROW;
    case LeftArrow: return ACS_LARROW;
    case RightArrow: return ACS_RARROW;
    case Diamond: return ACS_DIAMOND;
    case Degree: return ACS_DEGREE;
    case PlusMinus: return ACS_PLMINUS;
    case Bullet: return ACS_BULLET;
    case LessEqual: return ACS_LEQUAL;
    case GreaterEqual: return ACS_GEQUAL;
    case Pi: return ACS_PI;
    case Sterling: return ACS_STERLING;
    case None: break;
  }
  return 0;
}

}  // namespace

TerminalHost::TerminalHost() : curses_(std::make_unique<Curses>()) {}

TerminalHost::~TerminalHost() {
  Restore();
  if (ActiveHost == this) ActiveHost = nullptr;
}

bool TerminalHost::Start(std::string& problem) {
  std::setlocale(LC_ALL, "");
  const char* term = std::getenv("TERM");
  if (term == nullptr || *term == '\0') {
    problem = "TERM is not set; set it to the type of your terminal";
    return false;
  }
  // A type that cannot place the cursor (dumb) would scroll the page into garbage: asked before curses starts.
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
  curses_->Screen = newterm(nullptr, stdout, stdin);
  if (curses_->Screen == nullptr) {
    problem = std::string("the terminal type \"") + term + "\" is not known here; set TERM to the type of your terminal";
    return false;
  }
  set_term(curses_->Screen);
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
  if (::tcgetattr(STDIN_FILENO, &modes) == 0) {
    modes.c_iflag &= ~static_cast<tcflag_t>(IXON);
    ::tcsetattr(STDIN_FILENO, TCSANOW, &modes);
  }
  def_prog_mode();
  if (std::getenv("ESCDELAY") == nullptr) set_escdelay(25);
  curses_->Pad = newpad(PageRows, PageColumns);
  keypad(curses_->Pad, TRUE);
  nodelay(curses_->Pad, TRUE);
  // Where F13 and up are not Shift+F1 and on, they are other keys (Shift+F3 on the Linux console).
  const char* kf13 = tigetstr("kf13");
  decoder_.SetModifiedFunctionsNumbered(kf13 != nullptr && kf13 != reinterpret_cast<char*>(-1) &&
                                        std::strcmp(kf13, "\033[1;2P") == 0);
  ChooseOwnKeyCodes();
  DefineMissingKeys();
  PrepareColours();
  ShowAs(profiles::Vga());

  FinalScreenText = Capability("sgr0", "\033[m") + Capability("op", "") + Capability("clear", "\033[H\033[2J") +
                    Capability("cnorm", "\033[?25h");
  std::string leave = Capability("cnorm", "\033[?25h") + Capability("rmkx", "") + Capability("rmcup", "");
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

// Pairs are numbered from the look's colours: 1 + background * 16 + foreground (8 for 8 colours);
// pair 0 is the terminal's default colours.
void TerminalHost::PrepareColours() {
  colours_ = ColourKind::None;
  if (!has_colors() || start_color() == ERR) return;
  if (COLORS >= 16 && COLOR_PAIRS > 1 + 7 * 16 + 15) {
    colours_ = ColourKind::Sixteen;
    for (int bg = 0; bg < 8; ++bg)
      for (int fg = 0; fg < 16; ++fg) init_pair(static_cast<short>(1 + bg * 16 + fg), static_cast<short>(fg), static_cast<short>(bg));
  } else if (COLORS >= 8 && COLOR_PAIRS >= 64) {
    colours_ = ColourKind::Eight;
    assume_default_colors(COLOR_WHITE, COLOR_BLACK);
    for (int bg = 0; bg < 8; ++bg)
      for (int fg = 0; fg < 8; ++fg)
        if (int pair = bg * 8 + 7 - fg; pair != 0) init_pair(static_cast<short>(pair), static_cast<short>(fg), static_cast<short>(bg));
  }
}

bool TerminalHost::TerminalHasColours() const { return colours_ != ColourKind::None; }

void TerminalHost::ShowAs(const DisplayProfile& profile) {
  looks_ = LooksFor(colours_, profile.Monochrome());
  shownValid_ = false;
}

void TerminalHost::Present(const TextPage& page, const CursorView& cursor) {
  if (!running_) return;
  cursor_ = cursor;
  page_ = page;
  CopyChangedCells(page);
  Show();
}

void TerminalHost::CopyChangedCells(const TextPage& page) {
  const auto& bytes = page.Bytes();
  for (int cell = 0; cell < PageRows * PageColumns; ++cell) {
    uint8_t ch = bytes[cell * 2], attribute = bytes[cell * 2 + 1];
    if (shownValid_ && shown_[cell * 2] == ch && shown_[cell * 2 + 1] == attribute) continue;
    shown_[cell * 2] = ch;
    shown_[cell * 2 + 1] = attribute;
    DrawCell(cell / PageColumns, cell % PageColumns, ch, attribute);
  }
  shownValid_ = true;
}

// Writing the pad's bottom-right cell returns ERR although the character is stored: the ERR is ignored.
void TerminalHost::DrawCell(int row, int column, uint8_t ch, uint8_t attribute) {
  const CellLook& look = looks_[attribute];
  if (look.Blank) ch = ' ';
  attr_t attributes = (look.Bold ? A_BOLD : 0) | (look.Underline ? A_UNDERLINE : 0) | (look.Reverse ? A_REVERSE : 0) |
                      (look.Blink ? A_BLINK : 0);
  short pair = 0;
  if (look.Foreground >= 0 && colours_ == ColourKind::Sixteen) pair = static_cast<short>(1 + look.Background * 16 + look.Foreground);
  if (look.Foreground >= 0 && colours_ == ColourKind::Eight) pair = static_cast<short>(look.Background * 8 + 7 - look.Foreground);
  if (utf8_) {
    wchar_t text[2] = {static_cast<wchar_t>(code_page::UnicodeFor(ch)), L'\0'};
    cchar_t cell;
    setcchar(&cell, text, attributes, pair, nullptr);
    mvwadd_wch(curses_->Pad, row, column, &cell);
    return;
  }
  code_page::NarrowGlyph glyph = code_page::NarrowFor(ch);
  chtype shown = AcsFor(glyph.Piece);
  if ((shown & A_ALTCHARSET) == 0) shown = static_cast<unsigned char>(glyph.Ascii);  // the terminal lacks the piece
  mvwaddch(curses_->Pad, row, column, shown | attributes | COLOR_PAIR(pair));
}

void TerminalHost::Show() {
  PageView view = ViewFor(page_, looks_, COLS, LINES);
  if (view.Omitted != view_.Omitted) layoutChanged_ = true;
  view_ = view;
  if (!view.Fits) {
    ShowSizeNotice();
    return;
  }
  WINDOW* pad = curses_->Pad;
  if (layoutChanged_) {
    werase(stdscr);
    wnoutrefresh(stdscr);
    touchwin(pad);
    layoutChanged_ = false;
  }
  int cursorRow = 0, cursorColumn = 0;
  bool cursorShown = CursorCell(cursor_, view, cursorRow, cursorColumn);
  leaveok(pad, cursorShown ? FALSE : TRUE);
  if (cursorShown)
    wmove(pad, cursor_.Row - 1, cursor_.Column - 1);
  else
    curs_set(0);
  // The page in one or two bands around the row left out; the band with the cursor goes last, as it places it.
  struct Band {
    int First, Last;
  };
  Band bands[2] = {{1, PageRows}, {0, -1}};
  if (view.Omitted != 0) bands[0] = {1, view.Omitted - 1}, bands[1] = {view.Omitted + 1, PageRows};
  if (cursorShown && cursor_.Row >= bands[0].First && cursor_.Row <= bands[0].Last) std::swap(bands[0], bands[1]);
  for (const Band& band : bands) {
    if (band.Last < band.First) continue;
    int top = view.TerminalRow(band.First);
    pnoutrefresh(pad, band.First - 1, 0, top, view.Left, top + band.Last - band.First, view.Left + PageColumns - 1);
  }
  doupdate();
  if (cursorShown) {
    curs_set(1);
    ShowCursorShape();
  }
}

void TerminalHost::ShowSizeNotice() {
  werase(stdscr);
  for (const NoticeLine& line : SizeNotice(COLS, LINES)) mvwaddstr(stdscr, line.Row, line.Column, line.Text.c_str());
  curs_set(0);
  wnoutrefresh(stdscr);
  doupdate();
  layoutChanged_ = true;  // the page is drawn afresh once it fits again
}

void TerminalHost::ShowCursorShape() {
  int style = CursorStyleFor(cursor_);
  if (style == cursorStyle_) return;
  if (cursorStyle_ < 0) terminal_signals::ArmCrashRestore(SavedTermios, CrashTextWithShape);
  cursorStyle_ = style;
  WriteAll(STDOUT_FILENO, CursorStyleSequence(style));
}

// While the size notice shows, keys are read and thrown away: they would act on a page nobody can see.
void TerminalHost::Drain(KeyQueue& keys) {
  for (;;) {
    wint_t ch = 0;
    int result = wget_wch(curses_->Pad, &ch);
    PcKeys typed;
    if (result == ERR)
      typed = decoder_.NoMoreInput();
    else if (result == KEY_CODE_YES && ch == KEY_RESIZE)
      OnResize();
    else if (result == KEY_CODE_YES)
      typed = decoder_.Code(DecoderCodeFor(static_cast<int>(ch)));
    else
      typed = decoder_.Character(static_cast<char32_t>(ch));
    if (view_.Fits) typed.AppendTo(keys);
    if (result == ERR) return;
  }
}

// curses has already taken the new size; the whole screen is sent again so nothing stale stays.
void TerminalHost::OnResize() {
  layoutChanged_ = true;
  clearok(curscr, TRUE);
  Show();
}

// Gives curses the terminal's size when it has changed; true then.
bool TerminalHost::TakeTerminalSize() {
  winsize size{};
  if (::ioctl(STDIN_FILENO, TIOCGWINSZ, &size) != 0 || size.ws_row == 0 || size.ws_col == 0) return false;
  if (size.ws_row == LINES && size.ws_col == COLS) return false;
  resizeterm(size.ws_row, size.ws_col);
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
  if (cursorStyle_ >= 0) WriteAll(STDOUT_FILENO, CursorStyleSequence(0));
  cursorStyle_ = -1;
  terminal_signals::ArmCrashRestore(SavedTermios, CrashText);
  // A wrapper script in the same job stops at once and the shell takes the terminal: SIGTTOU held lets
  // the modes be given back from the background instead of stopping us with the terminal still raw.
  sigset_t backgroundWrites, before;
  sigemptyset(&backgroundWrites);
  sigaddset(&backgroundWrites, SIGTTOU);
  pthread_sigmask(SIG_BLOCK, &backgroundWrites, &before);
  endwin();
  pthread_sigmask(SIG_SETMASK, &before, nullptr);
  terminal_signals::StopUntilContinued();
  TakeTerminalSize();
  OnResize();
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
  doupdate();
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

void TerminalHost::Restore() {
  if (!running_) return;
  running_ = false;
  terminal_signals::DisarmCrashRestore();
  if (cursorStyle_ >= 0) WriteAll(STDOUT_FILENO, CursorStyleSequence(0));
  curs_set(1);
  endwin();
  ::tcsetattr(STDIN_FILENO, TCSADRAIN, &SavedTermios);
  WriteAll(STDOUT_FILENO, FinalScreenText);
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
