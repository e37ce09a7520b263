// The front end's loop on a real pseudo-terminal: the reader side runs in a child process (its signals, its
// exit) as the foreground job of a session whose leader stands in for the shell, and the test is the
// terminal, reading what it is sent (or not) and typing, resizing, signalling and hanging up. Delays that
// would pass without the fault are set to 100 s, so a wait that ends at all shows the fault is gone.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <pwd.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>

#include "host/printing.h"
#include "host/terminal_host.h"
#include "host/terminal_signals.h"
#include "platform/pc.h"
#include "platform/programming_error.h"
#include "tests/unit/model_terminal.h"

namespace {

using namespace std::chrono_literals;
constexpr int Never = 100000;  // ms: an escape delay or a pause the test never waits out

// The page a reader shows at step n: every row's text moves with n, so each is a whole new frame.
TextPage PageNumber(int n) {
  TextPage page;
  for (int row = 1; row <= 25; ++row) {
    std::string text = "row " + std::to_string(row) + " of page " + std::to_string(n) + " ";
    while (text.size() < 80) text += static_cast<char>('a' + (text.size() + static_cast<std::size_t>(n + row)) % 26);
    page.WriteCells(TextPage::Offset(1, row), text.substr(0, 80), row == 25 ? 0x70 : 0x07);
  }
  return page;
}

// Keys typed, written one after another on row 1 of a page and shown, until q.
void Echo(TerminalHost& host) {
  TextPage page;
  page.FillCells(0, ' ', 0x07, TextPage::Size / 2);
  CursorView hidden{.Visible = false};
  host.Present(page, hidden);
  for (int column = 1;; ++column) {
    KeyQueue keys;
    host.WaitForInput(keys);
    while (!keys.Empty()) {
      uint8_t key = keys.Pop();
      if (key == 'q') host.Terminate(0, "");
      page.Write(TextPage::Offset(column, 1), key);
    }
    host.Present(page, hidden);
  }
}

struct Options {
  int EscapeDelay = 25;
  bool StderrToTerminal = false;         // else standard error goes nowhere
  std::function<void()> BeforeHandlers;  // in the reader, before its signal handlers go in
  std::function<void()> BeforeStart;     // after the handlers, before the terminal is taken over
};

// The reader's process and the terminal's end of the pseudo-terminal.
class Terminal {
 public:
  Terminal(std::function<void(TerminalHost&)> body, Options options = {}) {
    winsize size{25, 80, 0, 0};
    EXPECT_EQ(::openpty(&master_, &slave_, nullptr, nullptr, &size), 0);
    int pids[2];
    EXPECT_EQ(::pipe(pids), 0);
    std::fflush(nullptr);
    leader_ = ::fork();
    if (leader_ == 0) Lead(body, options, pids[1]);
    ::close(pids[1]);
    EXPECT_EQ(::read(pids[0], &reader_, sizeof reader_), static_cast<ssize_t>(sizeof reader_));
    ::close(pids[0]);
  }
  ~Terminal() {
    if (leader_ > 0 && !exited_) {
      if (reader_ > 0) ::kill(reader_, SIGKILL);
      ::kill(leader_, SIGKILL);
      ::waitpid(leader_, nullptr, 0);
    }
    if (master_ >= 0) ::close(master_);
    ::close(slave_);
  }

  // What has been sent, until it has been quiet for a while (perhaps nothing).
  std::string ReadSome(std::chrono::milliseconds quiet) {
    std::string bytes;
    for (;;) {
      pollfd in{master_, POLLIN, 0};
      if (::poll(&in, 1, static_cast<int>(quiet.count())) <= 0) return bytes;
      char buffer[65536];
      ssize_t n = ::read(master_, buffer, sizeof buffer);
      if (n <= 0) return bytes;
      bytes.append(buffer, static_cast<std::size_t>(n));
    }
  }
  // What the reader sends next: waits for it to begin, however busy the machine, then until it is quiet.
  std::string Read() {
    pollfd in{master_, POLLIN, 0};
    ::poll(&in, 1, 10000);
    return ReadSome(200ms);
  }
  // Reads until what was sent makes done true, or 30 s have passed.
  std::string ReadUntil(const std::function<bool(const std::string&)>& done) {
    std::string bytes;
    for (auto end = std::chrono::steady_clock::now() + 30s; !done(bytes) && std::chrono::steady_clock::now() < end;)
      bytes += ReadSome(100ms);
    return bytes;
  }
  // The same from a terminal that is slow to take what it is sent: 64 bytes at a time, with a pause between,
  // so the reader's writes are taken in parts. Looks at done whenever nothing has come for a while.
  std::string ReadSlowlyUntil(const std::function<bool(const std::string&)>& done) {
    std::string bytes;
    for (auto end = std::chrono::steady_clock::now() + 30s; std::chrono::steady_clock::now() < end;) {
      pollfd in{master_, POLLIN, 0};
      if (::poll(&in, 1, 20) <= 0) {
        if (done(bytes)) break;
        continue;
      }
      char buffer[64];
      ssize_t n = ::read(master_, buffer, sizeof buffer);
      if (n <= 0) break;
      bytes.append(buffer, static_cast<std::size_t>(n));
      std::this_thread::sleep_for(100us);
    }
    return bytes;
  }
  void Type(const std::string& bytes) {
    EXPECT_EQ(::write(master_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }
  void Signal(int signal) {
    if (reader_ > 0) ::kill(reader_, signal);  // never -1: that would reach every process we may signal
  }
  void HangUp() {
    ::close(master_);
    master_ = -1;
  }
  // The reader's exit status as a shell gives it (128 + n for a signal), or -1 if it is still running after 10 s.
  int ExitStatus() {
    for (int i = 0; i < 1000; ++i) {
      int status = 0;
      if (::waitpid(leader_, &status, WNOHANG) == leader_) {
        exited_ = true;
        signalled_ = WIFSIGNALED(status);
        return WIFSIGNALED(status) ? 128 + WTERMSIG(status) : WEXITSTATUS(status);
      }
      std::this_thread::sleep_for(10ms);
    }
    return -1;
  }
  // Whether the reader ended by a signal (its default action) rather than by an exit, once ExitStatus has said.
  bool Signalled() const { return signalled_; }
  bool Stopped() const {
    std::ifstream stat("/proc/" + std::to_string(reader_) + "/stat");
    std::string pid, name, state;
    stat >> pid >> name >> state;
    return state == "T";
  }
  // The terminal's modes as the reader left them.
  termios Modes() const {
    termios modes{};
    ::tcgetattr(slave_, &modes);
    return modes;
  }
  bool Cooked() const { return (Modes().c_lflag & (ICANON | ECHO)) == (ICANON | ECHO); }

 private:
  // The session's leader, as a shell: the reader in a process group of its own in the foreground; its end
  // becomes the leader's exit status.
  [[noreturn]] void Lead(const std::function<void(TerminalHost&)>& body, const Options& options, int pidPipe) {
    ::setsid();
    ::ioctl(slave_, TIOCSCTTY, 0);
    ::close(master_);
    pid_t reader = ::fork();
    if (reader == 0) {
      // Both sides put the reader in the foreground, as a shell does, so that it never starts in the background.
      ::signal(SIGTTOU, SIG_IGN);
      ::setpgid(0, 0);
      ::tcsetpgrp(slave_, ::getpid());
      ::signal(SIGTTOU, SIG_DFL);
      ::dup2(slave_, 0);
      ::dup2(slave_, 1);
      int quiet = ::open("/dev/null", O_WRONLY);
      ::dup2(options.StderrToTerminal ? slave_ : quiet, 2);
      // As a shell starts a foreground job: whatever the test runner ignores, the reader gets by default.
      for (int s : {SIGINT, SIGQUIT, SIGTERM, SIGHUP, SIGTSTP}) ::signal(s, SIG_DFL);
      if (options.BeforeHandlers) options.BeforeHandlers();
      terminal_signals::Install();
      if (options.BeforeStart) options.BeforeStart();
      TerminalHost host(AnsiTerminal(), true, 0, 1, options.EscapeDelay);
      host.Start();
      // Never back into the test runner this process was forked from.
      try {
        body(host);
      } catch (...) {
        host.Terminate(99, "");
      }
      host.Terminate(0, "");
    }
    if (reader < 0) ::_exit(127);
    ::setpgid(reader, reader);
    ::signal(SIGTTOU, SIG_IGN);
    ::signal(SIGHUP, SIG_IGN);  // a shell that outlives its terminal, and passes no hang-up on
    ::tcsetpgrp(slave_, reader);
    (void)!::write(pidPipe, &reader, sizeof reader);
    int status = 0;
    while (::waitpid(reader, &status, 0) < 0 && errno == EINTR) {
    }
    // Ended by a signal, the leader ends by it too, so the test can tell that from an exit with 128 + n.
    if (WIFSIGNALED(status)) {
      ::signal(WTERMSIG(status), SIG_DFL);
      ::raise(WTERMSIG(status));
    }
    ::_exit(WIFSIGNALED(status) ? 128 + WTERMSIG(status) : WEXITSTATUS(status));
  }

  int master_ = -1, slave_ = -1;
  pid_t leader_ = -1, reader_ = -1;
  bool exited_ = false, signalled_ = false;
};

// The screen those bytes leave; whole: they must be a terminal's whole sequences.
std::vector<std::string> Screen(const std::string& bytes, bool whole = true) {
  ModelTerminal terminal(80, 25);
  terminal.Feed(bytes);
  if (whole) {
    EXPECT_EQ(terminal.Problem, "");
  }
  return ShownCells(terminal);
}

std::vector<std::string> ScreenOf(const TextPage& page) {
  LookTable looks = LooksFor(ColourKind::Sixteen, false);
  return Expected(page, ViewFor(page, looks, 80, 25), looks, GlyphsFor(true, ""), 80, 25);
}

// Whole pages to fill the terminal's buffer, then one new cell per frame, each never sent again: a frame cut
// short would leave its cell wrong for good.
TextPage CellsPage(int cells) {
  TextPage page = PageNumber(10);
  for (int k = 0; k < cells; ++k) page.Write(TextPage::Offset(k % 80 + 1, k / 80 + 1), static_cast<uint8_t>('A' + k % 26));
  return page;
}

// A terminal that takes its time, and resizes that change nothing meanwhile: every frame still arrives whole.
TEST(TerminalLoop, FramesArriveWholeWhileTheTerminalIsSlowAndSignalsCome) {
  constexpr int Cells = 800;
  Terminal t([](TerminalHost& host) {
    for (int n = 1; n <= 10; ++n) host.Present(PageNumber(n), CursorView{.Visible = false});
    TextPage page = PageNumber(10);
    for (int k = 1; k <= Cells; ++k) {
      page = CellsPage(k);
      host.Present(page, CursorView{.Visible = false});
    }
    KeyQueue keys;
    host.WaitForInput(keys);
  });
  std::this_thread::sleep_for(100ms);  // the terminal's buffer is full: the reader waits in the middle of a frame
  std::string sent;
  for (int i = 0; i < 400; ++i) {
    t.Signal(SIGWINCH);
    std::this_thread::sleep_for(1ms);
    if (i % 4 == 3) sent += t.ReadSome(1ms);  // a little at a time
  }
  const std::vector<std::string> expected = ScreenOf(CellsPage(Cells));
  sent += t.ReadUntil([&](const std::string& more) { return Screen(sent + more, false) == expected; });
  EXPECT_EQ(Screen(sent), expected);
  t.Type("q");
  EXPECT_EQ(t.ExitStatus(), 0);
}

// With its output not read at all, a signal sent to end the reader still ends it, as that signal, with the
// terminal's modes given back.
TEST(TerminalLoop, ASignalEndsTheReaderWhenTheTerminalStopsReading) {
  for (int sent : {SIGTERM, SIGHUP, SIGINT}) {
    SCOPED_TRACE(sent);
    Terminal t([](TerminalHost& host) {
      for (int n = 1;; ++n) host.Present(PageNumber(n), CursorView{.Visible = false});
    });
    std::this_thread::sleep_for(200ms);
    t.Signal(sent);
    EXPECT_EQ(t.ExitStatus(), 128 + sent);
    EXPECT_TRUE(t.Signalled()) << "ended by the signal itself, so a shell loop around the reader stops";
    EXPECT_TRUE(t.Cooked());
    std::string left = t.Read();
    EXPECT_NE(left.find("\033[?25h"), std::string::npos) << "the cursor given back";
  }
}

// A signal that comes after the handlers are in but before the terminal is taken over is acted on as soon as
// the reader waits: the terminal is given back, not left raw.
TEST(TerminalLoop, ASignalAtStartUpGivesTheTerminalBack) {
  Options options;
  options.BeforeStart = [] { ::raise(SIGTERM); };
  Terminal t(Echo, options);
  EXPECT_EQ(t.ExitStatus(), 128 + SIGTERM);
  EXPECT_TRUE(t.Cooked());
}

// Waiting for the rest of a key after Esc lets signals through: Ctrl+C quits at once, whatever the escape delay.
TEST(TerminalLoop, CtrlCQuitsDuringTheEscapeDelay) {
  Options options;
  options.EscapeDelay = Never;
  Terminal t(Echo, options);
  t.Read();
  t.Type("\033");
  std::this_thread::sleep_for(50ms);
  t.Type("\003");
  EXPECT_EQ(t.ExitStatus(), 128 + SIGINT);
  EXPECT_TRUE(t.Cooked());
}

// A terminal that is gone ends the reader at once, also in the middle of a pause, as a hang-up would, even
// where no hang-up signal comes (ignored here, as under nohup).
TEST(TerminalLoop, AHangUpEndsTheReaderEvenWhilePausing) {
  Options options;
  options.BeforeHandlers = [] { ::signal(SIGHUP, SIG_IGN); };
  Terminal t(
      [](TerminalHost& host) {
        host.Present(PageNumber(1), CursorView{.Visible = false});
        host.Pause(Never);
      },
      options);
  t.Read();
  t.HangUp();
  EXPECT_EQ(t.ExitStatus(), 128 + SIGHUP);
}

// The terminal's answer to the question sent with the first frame switches synchronized output on, even when
// it comes in pieces slower than the escape delay; none of it is typed.
TEST(TerminalLoop, TheTerminalsAnswerSwitchesSynchronizedOutputOn) {
  Terminal t(Echo);
  std::string first = t.Read();
  EXPECT_NE(first.find("\033[?2026$p"), std::string::npos) << "the question";
  EXPECT_EQ(first.find("\033[?2026h"), std::string::npos);
  t.Type("\033[?2026;");
  std::this_thread::sleep_for(60ms);
  t.Type("2$y");
  std::this_thread::sleep_for(60ms);
  t.Type("a");
  std::string next = t.Read();
  EXPECT_EQ(next.rfind("\033[?2026h", 0), 0u) << testing::PrintToString(next);
  TextPage typed;
  typed.FillCells(0, ' ', 0x07, TextPage::Size / 2);
  typed.Write(TextPage::Offset(1, 1), 'a');
  EXPECT_EQ(Screen(first + next), ScreenOf(typed)) << "only the a typed";
  t.Type("q");
  EXPECT_EQ(t.ExitStatus(), 0);
}

// Ctrl+Z: stopped with the terminal as the shell had it; continued with the reader's modes and its page back.
// A second Ctrl+Z does the same: the stop is handled again after the first continue.
TEST(TerminalLoop, StoppingGivesTheShellItsModesAndContinuingTakesThemBack) {
  Terminal t(Echo);
  std::string before = t.Read();
  termios ours = t.Modes();
  EXPECT_FALSE(t.Cooked());
  t.Type("x");
  before += t.Read();
  for (int round = 1; round <= 2; ++round) {
    SCOPED_TRACE(round);
    t.Type("\032");  // Ctrl+Z
    for (int i = 0; i < 500 && !t.Stopped(); ++i) std::this_thread::sleep_for(10ms);
    ASSERT_TRUE(t.Stopped());
    EXPECT_TRUE(t.Cooked());
    EXPECT_NE(t.Read().find("\033[?25h"), std::string::npos) << "the cursor given back";
    t.Signal(SIGCONT);
    std::string after = t.Read();
    EXPECT_EQ(t.Modes().c_lflag, ours.c_lflag);
    EXPECT_EQ(t.Modes().c_iflag, ours.c_iflag);
    EXPECT_EQ(Screen(after), Screen(before)) << "the whole page sent again";
  }
  t.Type("q");
  EXPECT_EQ(t.ExitStatus(), 0);
}

// A write to a reader that has gone, or past the file size limit, fails instead of ending the program.
TEST(TerminalLoop, BrokenPipesAndFileSizeLimitsAreIgnored) {
  Terminal t([](TerminalHost& host) {
    struct sigaction pipe {
    }, size{};
    ::sigaction(SIGPIPE, nullptr, &pipe);
    ::sigaction(SIGXFSZ, nullptr, &size);
    host.Terminate(pipe.sa_handler == SIG_IGN && size.sa_handler == SIG_IGN ? 0 : 1, "");
  });
  EXPECT_EQ(t.ExitStatus(), 0);
}

// Recursion without end overflows the stack; the crash handler runs on a stack of its own and still gives
// the terminal back, and the reader ends by the fault (or, in sanitized builds, by the sanitizer's report).
volatile bool Forever = true;
int Deeper(int n) {
  volatile char room[1024];
  room[0] = static_cast<char>(n);
  return Forever ? Deeper(n + 1) + room[0] : 0;
}

TEST(TerminalLoop, AStackOverflowStillGivesTheTerminalBack) {
  Terminal t([](TerminalHost& host) {
    host.Present(PageNumber(1), CursorView{.Visible = false});
    Deeper(0);
  });
  std::string sent = t.Read();
  int status = t.ExitStatus();
  EXPECT_NE(status, 0);
  EXPECT_NE(status, -1);
  EXPECT_TRUE(t.Cooked());
  EXPECT_NE(sent.find("\033[?25h"), std::string::npos) << "the cursor given back";
}

// A terminal that takes each frame in small parts: the last frame, which nothing overwrites, arrives whole.
TEST(TerminalLoop, AFrameTakenInPartsArrivesWhole) {
  Terminal t([](TerminalHost& host) {
    // Far more than the terminal's buffers hold, so the last frame meets them full.
    for (int n = 1; n <= 60; ++n) host.Present(PageNumber(n), CursorView{.Visible = false});
    host.Present(PageNumber(99), CursorView{.Visible = false});
    KeyQueue keys;
    host.WaitForInput(keys);
  });
  std::this_thread::sleep_for(100ms);  // the terminal's buffer is full: the reader waits in the middle of a frame
  const std::vector<std::string> expected = ScreenOf(PageNumber(99));
  std::string sent = t.ReadSlowlyUntil([&](const std::string& bytes) { return Screen(bytes, false) == expected; });
  EXPECT_EQ(Screen(sent), expected);
  t.Type("q");
  EXPECT_EQ(t.ExitStatus(), 0);
}

// A signal ignored when the reader starts (nohup's hang-up, a shell's trap '' INT) stays ignored.
TEST(TerminalLoop, ASignalIgnoredAtStartStaysIgnored) {
  for (int ignored : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) {
    SCOPED_TRACE(ignored);
    Options options;
    options.BeforeHandlers = [ignored] { ::signal(ignored, SIG_IGN); };
    Terminal t(Echo, options);
    t.Read();
    t.Signal(ignored);
    t.Type("a");
    EXPECT_NE(t.Read(), "") << "still drawing what is typed";
    t.Type("q");
    EXPECT_EQ(t.ExitStatus(), 0);
  }
}

// A FIFO whose reader holds it open but reads nothing, its buffer already full: what a write to it meets, like a
// file system whose writes never answer or a printer out of paper. The path is in a fresh directory.
class FullFifo {
 public:
  FullFifo() {
    std::string pattern = (std::filesystem::temp_directory_path() / "cordalune-fifo-XXXXXX").string();
    EXPECT_NE(::mkdtemp(pattern.data()), nullptr);
    directory_ = pattern;
    path_ = directory_ + "/pipe";
    EXPECT_EQ(::mkfifo(path_.c_str(), 0600), 0);
    reader_ = ::open(path_.c_str(), O_RDONLY | O_NONBLOCK);
    int filler = ::open(path_.c_str(), O_WRONLY | O_NONBLOCK);
    std::string block(4096, 'f');
    while (::write(filler, block.data(), block.size()) > 0) {
    }
    ::close(filler);
  }
  ~FullFifo() {
    ::close(reader_);
    ::unlink(path_.c_str());
    ::rmdir(directory_.c_str());
  }
  const std::string& Path() const { return path_; }

 private:
  std::string directory_, path_;
  int reader_ = -1;
};

// Ctrl+C or SIGTERM while a save or a print waits for a write that is not taken ends the reader at once, by
// that signal, with the terminal given back; the write is not waited for.
TEST(TerminalLoop, ASignalEndsTheReaderWhileAWriteWaits) {
  struct Case {
    const char* name;
    std::function<void(TerminalHost&, const std::string&)> write;
  };
  const Case cases[] = {
      {"a line of a text file",
       [](TerminalHost& host, const std::string& path) {
         Pc pc(host, profiles::Vga());
         TextFile file;
         pc.Files().Assign(file, path);
         if (pc.Files().Append(file) == dos_result::Ok) pc.Files().WriteLine(file, "a line");
       }},
      {"a job for the printer",
       [](TerminalHost& host, const std::string& path) {
         auto printer = PrinterFor(("file:" + path).c_str(), host);
         printer->Status();  // opens the file
         printer->Write(std::string(100000, 'p'));
       }},
  };
  for (const Case& c : cases) {
    for (int sent : {SIGTERM, SIGINT}) {
      SCOPED_TRACE(testing::Message() << c.name << ", signal " << sent);
      FullFifo fifo;
      Terminal t([&](TerminalHost& host) {
        host.Present(PageNumber(1), CursorView{.Visible = false});
        c.write(host, fifo.Path());
        host.Terminate(1, "");  // the write returned: not what the test waits for
      });
      t.Read();
      std::this_thread::sleep_for(100ms);
      t.Signal(sent);
      EXPECT_EQ(t.ExitStatus(), 128 + sent);
      EXPECT_TRUE(t.Signalled());
      EXPECT_TRUE(t.Cooked());
    }
  }
}

// Where the reader cannot open its terminal by name (another user's terminal after su, here: the reader runs
// as nobody), its frames go to the blocking descriptor it was given; a terminal that stops reading still lets
// a signal end it, with the modes given back.
TEST(TerminalLoop, ASignalEndsTheReaderOnATerminalItCannotOpenByName) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root, to become a user who cannot open the terminal";
  const passwd* nobody = ::getpwnam("nobody");
  if (nobody == nullptr) GTEST_SKIP() << "no user nobody";
  Options options;
  options.BeforeStart = [uid = nobody->pw_uid, gid = nobody->pw_gid] {
    if (::setgid(gid) != 0 || ::setuid(uid) != 0) ::_exit(100);
  };
  Terminal t(
      [](TerminalHost& host) {
        for (int n = 1;; ++n) host.Present(PageNumber(n), CursorView{.Visible = false});
      },
      options);
  std::this_thread::sleep_for(200ms);
  t.Signal(SIGTERM);
  EXPECT_EQ(t.ExitStatus(), 128 + SIGTERM);
  EXPECT_TRUE(t.Cooked());
}

// A programming error's message goes to the terminal after the reader's screen has been left, so it stays there.
TEST(TerminalLoop, AProgrammingErrorIsToldAfterTheTerminalIsGivenBack) {
  Options options;
  options.StderrToTerminal = true;
  Terminal t(
      [](TerminalHost& host) {
        host.Present(PageNumber(1), CursorView{.Visible = false});
        ProgrammingError("a promise broken on purpose");
      },
      options);
  std::string sent = t.ReadUntil([](const std::string& bytes) { return bytes.find("on purpose") != std::string::npos; });
  std::size_t message = sent.find("programming error: a promise broken on purpose");
  ASSERT_NE(message, std::string::npos) << testing::PrintToString(sent);
  std::size_t leave = sent.rfind("\033[?25h");
  ASSERT_NE(leave, std::string::npos);
  EXPECT_GT(message, leave) << "the message after the cursor is given back";
  EXPECT_GT(t.ExitStatus(), 128);
  EXPECT_TRUE(t.Cooked());
}

// A crash sends the whole restoring text, however long the terminal's leave strings make it.
TEST(TerminalLoop, ACrashSendsTheWholeRestoringText) {
  const std::string text = std::string(5000, 'x') + "the end";
  Terminal t([&](TerminalHost& host) {
    host.Present(PageNumber(1), CursorView{.Visible = false});
    termios modes{};
    ::tcgetattr(0, &modes);
    terminal_signals::ArmCrashRestore(1, modes, text);
    ::raise(SIGSEGV);
  });
  std::string sent = t.ReadUntil([](const std::string& bytes) { return bytes.find("the end") != std::string::npos; });
  EXPECT_NE(sent.find(text), std::string::npos);
  EXPECT_NE(t.ExitStatus(), 0);
}

// Unset, a lone Esc waits long enough for the rest of a key split by 100 ms of a slow link's jitter.
TEST(EscapeDelay, MillisecondsInDecimalElseTheDefault) {
  constexpr int D = DefaultEscapeDelay;
  EXPECT_GT(D, 100);
  const std::pair<const char*, int> cases[] = {{nullptr, D}, {"", D},   {"0", 0},  {"100", 100}, {"010", 10},
                                               {"0x10", D},  {"5 ", D}, {"-1", D}, {"abc", D},   {"99999999999", D}};
  for (auto [setting, delay] : cases) EXPECT_EQ(EscapeDelayFrom(setting), delay) << (setting ? setting : "unset");
}

}  // namespace
