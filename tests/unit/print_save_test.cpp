// The P and T commands: the printer status test, the bytes sent, and saving to real files
// in a fresh temporary directory that is the working directory, so typed names stay short.
// Columns and rows are 1-based.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "host/printing.h"
#include "platform/printer_status.h"
#include "test_host.h"

namespace fs = std::filesystem;

namespace {

// The entry every case prints or saves: a trailing blank kept and the empty last line.
const std::string Block =
    "\r\n"
    "\r\n"
    "        Of Love\r\n"
    "        a line that ends in blanks  \r\n"
    "        \r\n";

const std::string Question = std::string(24, ' ') + "Append to existing file? (Y/N) Y" + std::string(24, ' ');

std::string Centred(const std::string& message) {
  std::string text = message + ".  Press Esc.";
  std::string row(80, ' ');
  row.replace((80 - text.size()) / 2, text.size(), text);
  return row;
}

std::optional<std::string> Contents(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

void WriteFile(const fs::path& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

int OpenDescriptors() {
  int count = 0;
  for ([[maybe_unused]] const auto& entry : fs::directory_iterator("/proc/self/fd")) ++count;
  return count;
}

// A machine past Startup, entry 5 on screen, with the entry's lines replaced by three known ones.
struct Showing : Browsing {
  Showing() : Browsing(5) {
    program.store.EntryLines[1] = "Of Love";
    program.store.EntryLines[2] = "a line that ends in blanks  ";
    program.store.EntryLines[3] = "";
    program.store.LineCount = 3;
    host.Shots.clear();
  }
  void Keys(const std::vector<Key>& keys) { host.Script.insert(host.Script.end(), keys.begin(), keys.end()); }
  // Whether row 25 showed exactly this while the program waited for a key.
  bool Awaited(const std::string& row25) const {
    for (const auto& shot : host.Shots)
      if (shot.Row(25) == row25) return true;
    return false;
  }
};

// A fresh directory as the working directory for the length of one test.
class InTempDirectory : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "cordalune-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    previous_ = fs::current_path();
    fs::current_path(dir_);
  }
  void TearDown() override {
    fs::current_path(previous_);
    std::error_code ignored;
    fs::permissions(dir_, fs::perms::owner_all, fs::perm_options::add, ignored);
    fs::remove_all(dir_, ignored);
  }
  fs::path dir_, previous_;
};

using PrinterReady = InTempDirectory;
using PrintCommand = InTempDirectory;
using SaveCommand = InTempDirectory;
using PrinterPort = InTempDirectory;

TEST_F(PrinterReady, LooksOnlyAtBusyPaperSelectedAndError) {
  const std::pair<uint8_t, bool> cases[] = {
      {0x90, true}, {0xD0, true}, {0x91, true}, {0x10, false}, {0xB0, false}, {0x98, false}, {0x80, false},
  };
  Showing m;
  for (auto [status, ready] : cases) {
    SCOPED_TRACE(testing::Message() << "status " << std::hex << int(status));
    m.printer.StatusByte = status;
    EXPECT_EQ(m.browser.PrinterReady(), ready);
  }
}

TEST_F(PrintCommand, NotReadySendsNothingAndSaysSoUntilEsc) {
  Showing m;
  m.printer.StatusByte = 0x10;
  std::vector<std::string> before = m.Rows();
  m.host.Type({key::Enter, key::Esc});
  ASSERT_TRUE(m.Run([&] { m.browser.PrintCommand(); }));
  EXPECT_TRUE(m.host.Script.empty());
  EXPECT_EQ(m.host.Shots.at(0).Row(25), std::string(25, ' ') + "Printer not ready.  Press Esc." + std::string(25, ' '));
  EXPECT_EQ(m.printer.Received, "");
  EXPECT_EQ(m.Rows(), before);
}

TEST_F(PrintCommand, SendsTheBlockAsOneJobPerCommandFromTheLoop) {
  Showing m;
  std::vector<std::string> before = m.Rows();
  m.host.Type({key::Ch('p'), key::Ch('P'), key::Ch('q')});
  ASSERT_TRUE(m.Run([&] { m.browser.CommandLoop(); }));
  EXPECT_EQ(m.printer.Received, Block + Block);
  EXPECT_EQ(m.printer.Jobs, 2);
  EXPECT_EQ(m.Rows(), before);
}

TEST_F(PrinterPort, FileBackendReceivesTheSameBytes) {
  WriteFile("out.prn", "earlier job\r\n");
  auto port = PrinterFor("file:out.prn");
  TestHost host;
  host.OtherPrinter = port.get();
  Pc pc(host, profiles::Vga());
  Program program(pc);
  program.Start();
  program.store.EntryLines[1] = "Of Love";
  program.store.EntryLines[2] = "a line that ends in blanks  ";
  program.store.EntryLines[3] = "";
  program.store.LineCount = 3;
  program.browser.PrintCommand();
  EXPECT_EQ(Contents("out.prn"), "earlier job\r\n" + Block);
}

TEST_F(PrinterPort, UnusableSettingsAreNotReady) {
  WriteFile("plain.txt", "");
  const std::pair<std::string, uint8_t> cases[] = {
      {"file:out.prn", printer_status::Ready},      {"file:missing/out.prn", printer_status::NotReady},
      {"file:", printer_status::NotReady},          {"plain.txt", printer_status::NotReady},  // not a character device
      {"missing-device", printer_status::NotReady},
  };
  for (const auto& [setting, status] : cases) {
    SCOPED_TRACE(setting);
    auto port = PrinterFor(setting.c_str());
    EXPECT_EQ(port->Status(), status);
  }
}

// A file: printer is opened at the first print, so a run that prints nothing leaves no file behind.
TEST_F(PrinterPort, FileIsCreatedAtTheFirstPrintNotBefore) {
  auto port = PrinterFor("file:out.prn");
  EXPECT_FALSE(fs::exists("out.prn"));
  EXPECT_EQ(port->Status(), printer_status::Ready);
  EXPECT_TRUE(fs::exists("out.prn"));
}

// Opening never waits for a FIFO's reader; the port is ready only while one is there.
TEST_F(PrinterPort, FifoIsReadyOnlyWhileItHasAReader) {
  ASSERT_EQ(::mkfifo("pipe", 0600), 0);
  auto port = PrinterFor("file:pipe");
  EXPECT_EQ(port->Status(), printer_status::NotReady);
  int reader = ::open("pipe", O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  EXPECT_EQ(port->Status(), printer_status::Ready);
  ASSERT_TRUE(port->Write("line\r\n"));
  char got[16] = {};
  EXPECT_EQ(::read(reader, got, sizeof got), 6);
  EXPECT_STREQ(got, "line\r\n");
  ::close(reader);
  EXPECT_EQ(port->Status(), printer_status::NotReady);
  reader = ::open("pipe", O_RDONLY | O_NONBLOCK);
  EXPECT_EQ(port->Status(), printer_status::Ready) << "a new reader is found";
  ::close(reader);
}

// A terminal behind the port would take the entry onto the user's screen.
TEST_F(PrinterPort, TerminalIsNeverReady) {
  int master = ::posix_openpt(O_RDWR | O_NOCTTY);
  ASSERT_GE(master, 0);
  ASSERT_EQ(::grantpt(master), 0);
  ASSERT_EQ(::unlockpt(master), 0);
  std::string terminal = ::ptsname(master);
  for (const std::string& setting : {"file:" + terminal, terminal}) {
    SCOPED_TRACE(setting);
    EXPECT_EQ(PrinterFor(setting.c_str())->Status(), printer_status::NotReady);
  }
  ::close(master);
}

// A character device without printer status (the printer ioctl answers ENOTTY) can only be written to:
// it counts as ready, and a write that fails is a failed write.
TEST_F(PrinterPort, DeviceWithoutPrinterStatusIsReady) {
  auto null = PrinterFor("/dev/null");
  EXPECT_EQ(null->Status(), printer_status::Ready);
  EXPECT_TRUE(null->Write("line\r\n"));
  auto full = PrinterFor("/dev/full");
  EXPECT_EQ(full->Status(), printer_status::Ready);
  EXPECT_FALSE(full->Write("line\r\n"));
}

// Sets environment variables for one scope and puts the old values back.
class Environment {
 public:
  void Set(const char* name, const std::optional<std::string>& value) {
    const char* old = std::getenv(name);
    saved_.push_back({name, old ? std::optional<std::string>(old) : std::nullopt});
    if (value)
      ::setenv(name, value->c_str(), 1);
    else
      ::unsetenv(name);
  }
  ~Environment() {
    for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
      if (it->second)
        ::setenv(it->first.c_str(), it->second->c_str(), 1);
      else
        ::unsetenv(it->first.c_str());
    }
  }

 private:
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

void Script(const fs::path& path, const std::string& body) {
  WriteFile(path, "#!/bin/sh\n" + body);
  fs::permissions(path, fs::perms::owner_all);
}

TEST_F(PrinterPort, SpoolerIsReadyWithLpAndADestination) {
  fs::create_directory("bin");
  fs::create_directory("empty");
  Script("bin/lp", "cat >/dev/null\n");
  // Answers in English only in the C locale, as a translated lpstat would.
  Script("bin/lpstat",
         "if [ \"$LC_ALL\" = C ]; then echo 'system default destination: desk'; "
         "else echo 'Standardziel: desk'; fi\n");
  Script("empty/lpstat", "echo 'system default destination: desk'\n");
  const std::string withLp = (dir_ / "bin").string() + ":" + (std::getenv("PATH") ? std::getenv("PATH") : "");
  const std::string noDefault = (dir_ / "nodefault").string() + ":" + withLp;
  fs::create_directory("nodefault");
  Script("nodefault/lpstat", "echo 'no system default destination'\n");
  struct Case {
    const char* name;
    std::string path;
    std::optional<std::string> lpdest, printer, lcAll;
    uint8_t status;
  };
  const Case cases[] = {
      {"lp and a default destination", withLp, {}, {}, {}, printer_status::Ready},
      {"lpstat read in the C locale", withLp, {}, {}, "de_DE.UTF-8", printer_status::Ready},
      {"LPDEST", noDefault, "desk", {}, {}, printer_status::Ready},
      {"PRINTER", noDefault, {}, "desk", {}, printer_status::Ready},
      {"no destination", noDefault, {}, {}, {}, printer_status::NotReady},
      {"empty LPDEST", noDefault, "", {}, {}, printer_status::NotReady},
      {"no lp on the PATH", (dir_ / "empty").string(), "desk", {}, {}, printer_status::NotReady},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Environment env;
    env.Set("PATH", c.path);
    env.Set("LPDEST", c.lpdest);
    env.Set("PRINTER", c.printer);
    env.Set("LC_ALL", c.lcAll);
    EXPECT_EQ(PrinterFor(nullptr)->Status(), c.status);
  }
}

// Waits (a bounded while) for a process we do not wait for to leave a file behind.
std::optional<std::string> ContentsOnceThere(const fs::path& path) {
  for (int i = 0; i < 1000 && !fs::exists(path); ++i) ::usleep(5000);
  return Contents(path);
}

// lp is handed the job and left to it: it is never our child, so there is nothing to reap.
bool NoChildren() {
  int status = 0;
  return ::waitpid(-1, &status, WNOHANG) < 0 && errno == ECHILD;
}

TEST_F(PrinterPort, SpoolerGivesEachJobToLpOnItsStandardInput) {
  fs::create_directory("bin");
  // Each job to a file of its own, renamed when complete.
  Script("bin/lp", "cat >'" + (dir_ / "job.tmp").string() + "' && mv '" + (dir_ / "job.tmp").string() + "' '" +
                       (dir_ / "spooled").string() + "'\necho request id is desk-1\n");
  Environment env;
  env.Set("PATH", (dir_ / "bin").string() + ":" + (std::getenv("PATH") ? std::getenv("PATH") : ""));
  auto port = PrinterFor("");
  port->EndJob();  // nothing sent: no job
  ASSERT_TRUE(port->Write("\r\n"));
  ASSERT_TRUE(port->Write("        two parts\r\n"));
  port->EndJob();
  EXPECT_EQ(ContentsOnceThere("spooled"), "\r\n        two parts\r\n");
  EXPECT_TRUE(NoChildren());
  // The next job holds only what was sent since.
  fs::remove("spooled");
  env.Set("LPDEST", "desk");
  EXPECT_EQ(port->Status(), printer_status::Ready);
  ASSERT_TRUE(port->Write("the second\r\n"));
  port->EndJob();
  EXPECT_EQ(ContentsOnceThere("spooled"), "the second\r\n");
  EXPECT_TRUE(NoChildren());

  // An lp that reads nothing must not end our process with SIGPIPE, however large the job.
  fs::remove("spooled");
  Script("bin/lp", "exit 1\n");
  ASSERT_TRUE(port->Write(std::string(1 << 20, 'x')));
  port->EndJob();
  EXPECT_FALSE(fs::exists("spooled"));
}

// A slow lp, or one deaf to INT, TERM and HUP, is still running when the job has been handed over.
TEST_F(PrinterPort, SpoolerDoesNotWaitForLp) {
  fs::create_directory("bin");
  Script("bin/lp",
         "trap '' INT TERM HUP\ncat > job.tmp && mv job.tmp job\necho $$ > lp.pid.tmp && mv lp.pid.tmp lp.pid\n"
         "exec sleep 30\n");
  Environment env;
  env.Set("PATH", (dir_ / "bin").string() + ":" + (std::getenv("PATH") ? std::getenv("PATH") : ""));
  auto port = PrinterFor("");
  ASSERT_TRUE(port->Write("a job\r\n"));
  port->EndJob();
  std::optional<std::string> pid = ContentsOnceThere("lp.pid");
  ASSERT_TRUE(pid);
  pid_t lp = std::stoi(*pid);
  EXPECT_EQ(::kill(lp, 0), 0) << "lp is still at work";
  EXPECT_EQ(::getsid(lp), lp) << "in a session of its own, out of reach of the terminal's signals";
  EXPECT_TRUE(NoChildren());
  EXPECT_EQ(Contents("job"), "a job\r\n");
  ::kill(lp, SIGKILL);
}

// lp on the PATH that cannot be run: that P goes unnoticed, the next one says the printer is not ready,
// and the one after that tries again.
TEST_F(PrinterPort, SpoolerThatCannotBeStartedIsNotReadyAtTheNextPrint) {
  fs::create_directory("bin");
  WriteFile("bin/lp", "#!/nonexistent/interpreter\n");
  fs::permissions("bin/lp", fs::perms::owner_all);
  Environment env;
  env.Set("PATH", (dir_ / "bin").string() + ":" + (std::getenv("PATH") ? std::getenv("PATH") : ""));
  env.Set("LPDEST", "desk");
  auto port = PrinterFor("");
  EXPECT_EQ(port->Status(), printer_status::Ready);
  ASSERT_TRUE(port->Write("a job\r\n"));
  port->EndJob();
  EXPECT_EQ(port->Status(), printer_status::NotReady);
  EXPECT_EQ(port->Status(), printer_status::Ready);
  EXPECT_TRUE(NoChildren());
}

// One lp at a time: a print while the last job's lp is still at work waits for it, and one that is still at
// work after a while makes the printer busy. Each lp writes when it starts and when it ends.
TEST_F(PrinterPort, SpoolerRunsOneLpAtATime) {
  fs::create_directory("bin");
  const std::string log = (dir_ / "log").string();
  Script("bin/lp", "echo start >> '" + log + "'\ncat > /dev/null\nsleep 0.2\necho end >> '" + log + "'\n");
  Environment env;
  env.Set("PATH", (dir_ / "bin").string() + ":" + (std::getenv("PATH") ? std::getenv("PATH") : ""));
  env.Set("LPDEST", "desk");
  auto port = PrinterFor("");
  for (int job = 1; job <= 3; ++job) {
    SCOPED_TRACE(job);
    ASSERT_EQ(port->Status(), printer_status::Ready);
    ASSERT_TRUE(port->Write("a job\r\n"));
    port->EndJob();
  }
  ASSERT_EQ(port->Status(), printer_status::Ready);
  EXPECT_EQ(Contents("log"), "start\nend\nstart\nend\nstart\nend\n");

  Script("bin/lp", "cat > /dev/null\necho $$ > lp.pid.tmp && mv lp.pid.tmp lp.pid\nexec sleep 30\n");
  ASSERT_TRUE(port->Write("a job\r\n"));
  port->EndJob();
  std::optional<std::string> pid = ContentsOnceThere("lp.pid");
  ASSERT_TRUE(pid);
  EXPECT_EQ(port->Status() & printer_status::NotBusy, 0) << "busy while that lp still works";
  ::kill(std::stoi(*pid), SIGKILL);
  for (int i = 0; i < 200 && port->Status() != printer_status::Ready; ++i) ::usleep(10000);
  EXPECT_EQ(port->Status(), printer_status::Ready) << "ready again once it has gone";
}

// Whether a process is gone (or only a zombie left for whoever reaps it).
bool Gone(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  if (text.empty()) return true;
  std::size_t end = text.rfind(')');
  return end != std::string::npos && text.compare(end + 2, 1, "Z") == 0;
}

// An lpstat that never answers is killed at the limit with whatever it started; one that says too much is not
// read to the end of it.
TEST_F(PrinterPort, LpstatIsKilledWithItsChildrenAndReadOnlyUpToABound) {
  fs::create_directory("bin");
  Script("bin/lp", "cat > /dev/null\n");
  Environment env;
  env.Set("PATH", (dir_ / "bin").string() + ":" + (std::getenv("PATH") ? std::getenv("PATH") : ""));
  env.Set("LPDEST", std::nullopt);
  env.Set("PRINTER", std::nullopt);
  Script("bin/lpstat", "trap '' INT TERM HUP\nsleep 30 &\necho $! > child.pid\nexec sleep 30\n");
  EXPECT_EQ(PrinterFor("")->Status(), printer_status::NotReady);
  std::optional<std::string> child = Contents("child.pid");
  ASSERT_TRUE(child);
  pid_t pid = std::stoi(*child);
  for (int i = 0; i < 200 && !Gone(pid); ++i) ::usleep(10000);
  EXPECT_TRUE(Gone(pid)) << "what lpstat started went with it";
  if (!Gone(pid)) ::kill(pid, SIGKILL);

  Script("bin/lpstat", "echo 'system default destination: desk'\nexec yes 'more and more'\n");
  rusage before{}, after{};
  ::getrusage(RUSAGE_SELF, &before);
  EXPECT_EQ(PrinterFor("")->Status(), printer_status::NotReady) << "an answer that long is no answer";
  ::getrusage(RUSAGE_SELF, &after);
  EXPECT_LT(after.ru_maxrss - before.ru_maxrss, 64 * 1024) << "kilobytes taken for the answer";
}

TEST_F(SaveCommand, PromptAndFieldGeometry) {
  Showing m;
  m.browser.SaveFileName = "kept.txt";
  EXPECT_FALSE(m.Run([&] { m.browser.SaveCommand(); }));
  EXPECT_EQ(m.Row(25), std::string(11, ' ') + "Filename to send to: " + "kept.txt" + std::string(32 + 8, ' '));
  EXPECT_EQ(m.Attr(32, 25), 0x0F);
  EXPECT_EQ(m.Attr(33, 25), 0x1F);
  EXPECT_EQ(m.Attr(72, 25), 0x1F);
  EXPECT_EQ(m.Attr(73, 25), 0x07);
  EXPECT_EQ(m.pc.Cursor().Column, 41);
}

TEST_F(SaveCommand, AppendQuestionWithTheCursorOnTheDefault) {
  WriteFile("old.txt", "x");
  Showing m;
  m.Keys(Typed("old.txt", {key::Enter}));
  EXPECT_FALSE(m.Run([&] { m.browser.SaveCommand(); }));
  EXPECT_EQ(m.Row(25), Question);
  EXPECT_EQ(m.Attr(25, 25), 0x07);
  EXPECT_EQ(m.Attr(56, 25), 0x07);
  EXPECT_EQ(m.pc.Cursor().Column, 56);
  EXPECT_EQ(m.pc.Cursor().Row, 25);
  EXPECT_TRUE(m.pc.Cursor().Visible);
}

TEST_F(SaveCommand, NewAppendedKeptOrRefused) {
  struct Case {
    const char* name;
    std::function<void()> prepare;
    std::string field;  // SaveFileName when T is pressed
    std::vector<Key> keys;
    std::string file;  // the file looked at afterwards
    bool question;
    std::string message;                  // empty: none
    std::optional<std::string> contents;  // nullopt: no such file
    std::string savedName;
    int namesAfter;  // entries in the directory afterwards, so a stray file shows
  };
  const std::string old = "old text\r\n";
  auto existing = [&](const std::string& bytes) { return [=] { WriteFile("entry.txt", bytes); }; };
  auto none = [] {};
  const Case cases[] = {
      {"new file", none, "", Typed("entry.txt", {key::Enter}), "entry.txt", false, "", Block, "entry.txt", 1},
      {"Y appends", existing(Block), "", Typed("entry.txt", {key::Enter, key::Ch('Y')}), "entry.txt", true, "", Block + Block,
       "entry.txt", 1},
      {"y appends", existing(old), "", Typed("entry.txt", {key::Enter, key::Ch('y')}), "entry.txt", true, "", old + Block,
       "entry.txt", 1},
      {"Enter at the offered name and the question appends",
       existing(Block),
       "entry.txt",
       {key::Enter, key::Enter},
       "entry.txt",
       true,
       "",
       Block + Block,
       "entry.txt",
       1},
      {"other keys and extended Y and N are ignored", existing(old), "",
       Typed("entry.txt", {key::Enter, key::Ch('x'), key::Ext(0x4E), key::Ext(0x59), key::Space, key::Ch('Y')}), "entry.txt",
       true, "", old + Block, "entry.txt", 1},
      {"N keeps the file", existing(old), "", Typed("entry.txt", {key::Enter, key::Ch('N')}), "entry.txt", true, "", old,
       "entry.txt", 1},
      {"n keeps the file", existing(old), "", Typed("entry.txt", {key::Enter, key::Ch('n')}), "entry.txt", true, "", old,
       "entry.txt", 1},
      {"Esc keeps the file", existing(old), "", Typed("entry.txt", {key::Enter, key::Esc}), "entry.txt", true, "", old,
       "entry.txt", 1},
      {"end-of-file mark and what follows it are cut", existing(old + "\x1A" + "junk"), "",
       Typed("entry.txt", {key::Enter, key::Ch('y')}), "entry.txt", true, "", old + Block, "entry.txt", 1},
      {"a directory exists but takes no lines", [] { fs::create_directory("adir"); }, "",
       Typed("adir", {key::Enter, key::Ch('y'), key::Esc}), "adir/entry.txt", true, "File write error", std::nullopt, "adir", 1},
      {"missing directory", none, "", Typed("nodir/x.txt", {key::Enter, key::Esc}), "nodir/x.txt", false,
       "Cannot create nodir/x.txt", std::nullopt, "nodir/x.txt", 0},
      {"a file where a directory should be", existing(old), "", Typed("entry.txt/x.txt", {key::Enter, key::Esc}), "entry.txt",
       false, "Cannot create entry.txt/x.txt", old, "entry.txt/x.txt", 1},
      {"a link to itself", [] { fs::create_symlink("loop", "loop"); }, "", Typed("loop", {key::Enter, key::Esc}), "", false,
       "Cannot create loop", std::nullopt, "loop", 1},
      // What a FIFO without a reader took would be lost: nothing is written, and the failure says so.
      {"a FIFO without a reader", [] { ASSERT_EQ(::mkfifo("pipe", 0600), 0); }, "",
       Typed("pipe", {key::Enter, key::Ch('y'), key::Esc}), "", true, "File write error", std::nullopt, "pipe", 1},
      {"full device", none, "", Typed("/dev/full", {key::Enter, key::Enter, key::Esc}), "", true, "File write error",
       std::nullopt, "/dev/full", 0},
      {"blanks belong to the name", none, "", Typed(" my entry ", {key::Enter}), " my entry ", false, "", Block, " my entry ", 1},
      {"Up leaves the field like Enter", none, "", Typed("up.txt", {key::Up}), "up.txt", false, "", Block, "up.txt", 1},
      {"Down leaves the field like Enter", none, "", Typed("down.txt", {key::Down}), "down.txt", false, "", Block, "down.txt", 1},
      {"empty name touches no file", none, "", {key::Enter, key::Esc}, "", false, "Cannot create ", std::nullopt, "", 0},
      {"Esc at the name keeps the old name", none, "entry.txt", Typed("other.txt", {key::Esc}), "other.txt", false, "",
       std::nullopt, "entry.txt", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    for (const auto& entry : fs::directory_iterator(".")) fs::remove_all(entry.path());
    c.prepare();
    Showing m;
    m.browser.SaveFileName = c.field;
    std::vector<std::string> before = m.Rows();
    int descriptors = OpenDescriptors();
    m.Keys(c.keys);
    ASSERT_TRUE(m.Run([&] { m.browser.SaveCommand(); }));
    EXPECT_TRUE(m.host.Script.empty());
    EXPECT_EQ(m.browser.SaveFileName.View(), c.savedName);
    EXPECT_EQ(m.Awaited(Question), c.question);
    if (!c.message.empty()) {
      EXPECT_TRUE(m.Awaited(Centred(c.message)));
    }
    if (!c.file.empty()) {
      EXPECT_EQ(Contents(c.file), c.contents);
    }
    EXPECT_EQ(std::distance(fs::directory_iterator("."), fs::directory_iterator()), c.namesAfter);
    EXPECT_EQ(OpenDescriptors(), descriptors);
    EXPECT_EQ(m.Rows(), before);
    EXPECT_FALSE(m.pc.Cursor().Visible);
    EXPECT_EQ(m.pc.Console().TextAttribute, 0x07);
  }
}

// A FIFO with a reader takes the entry as a file would.
TEST_F(SaveCommand, AFifoWithAReaderGetsTheText) {
  ASSERT_EQ(::mkfifo("pipe", 0600), 0);
  int reader = ::open("pipe", O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  Showing m;
  m.Keys(Typed("pipe", {key::Enter, key::Ch('y')}));
  ASSERT_TRUE(m.Run([&] { m.browser.SaveCommand(); }));
  EXPECT_FALSE(m.Awaited(Centred("File write error")));
  char got[256] = {};
  EXPECT_EQ(::read(reader, got, sizeof got), static_cast<ssize_t>(Block.size()));
  EXPECT_EQ(std::string(got), Block);
  ::close(reader);
}

TEST_F(SaveCommand, AFailedLineKeepsTheLinesBeforeItAndNothingOfItself) {
  const std::size_t lineEnd = 4 + std::string("        Of Love\r\n").size();
  // The file may grow to the end of the third line, or to the middle of the fourth: either way the
  // fourth line fails and the file ends with the third.
  for (std::size_t limit : {lineEnd, lineEnd + 5}) {
    SCOPED_TRACE(limit);
    fs::remove("short.txt");
    Showing m;
    m.Keys(Typed("short.txt", {key::Enter, key::Esc}));
    int descriptors = OpenDescriptors();
    rlimit saved{};
    ::getrlimit(RLIMIT_FSIZE, &saved);
    auto previous = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    small.rlim_cur = limit;
    ::setrlimit(RLIMIT_FSIZE, &small);
    bool ran = m.Run([&] { m.browser.SaveCommand(); });
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previous);
    ASSERT_TRUE(ran);
    EXPECT_TRUE(m.Awaited(Centred("File write error")));
    EXPECT_EQ(Contents("short.txt"), Block.substr(0, lineEnd));
    EXPECT_EQ(OpenDescriptors(), descriptors);
  }
}

// The end-of-file mark counts only in the last 128 bytes, and the first one there cuts.
TEST_F(SaveCommand, AppendingCutsAtTheFirstEndOfFileMarkInTheLast128Bytes) {
  const std::string body(200, 'x');
  struct Case {
    const char* name;
    std::string before;
    std::string kept;
  };
  const Case cases[] = {
      {"a mark 129 bytes from the end stays", body.substr(0, 71) + "\x1A" + std::string(128, 'y'),
       body.substr(0, 71) + "\x1A" + std::string(128, 'y')},
      {"a mark 128 bytes from the end cuts", body.substr(0, 72) + "\x1A" + std::string(127, 'y'), body.substr(0, 72)},
      {"the first of two marks cuts",
       body + "\x1A"
              "a"
              "\x1A"
              "b",
       body},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WriteFile("marked.txt", c.before);
    Showing m;
    m.Keys(Typed("marked.txt", {key::Enter, key::Ch('y')}));
    ASSERT_TRUE(m.Run([&] { m.browser.SaveCommand(); }));
    EXPECT_EQ(Contents("marked.txt"), c.kept + Block);
  }
}

TEST(PrinterDevice, StatusFromTheParallelPortAndFromAUsbPrinterByTheDevicesNumber) {
  struct Case {
    const char* name;
    int raw;
    unsigned major;
    bool ready;
  };
  const Case cases[] = {
      {"parallel: not busy, selected, no error", 0xD8, 6, true},
      {"parallel: busy", 0x58, 6, false},
      {"parallel: error line low", 0xD0, 6, false},
      {"parallel: out of paper", 0xF8, 6, false},
      {"usb: selected, no error", 0x18, 180, true},
      {"usb: out of paper", 0x38, 180, false},
      {"usb: error", 0x10, 180, false},
      {"the same report from a parallel port: busy", 0x18, 6, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ((DeviceStatus(c.major, c.raw) & 0xB8) == 0x90, c.ready);
  }
}

// The look for the file and its creation are two steps; one that appears between them stays whole.
TEST_F(SaveCommand, CreatingNeverCutsAFileThatAppearedMeanwhile) {
  Showing m;
  TextFile file;
  m.pc.Files().Assign(file, "late.txt");
  ASSERT_EQ(m.pc.Files().Reset(file), dos_result::FileNotFound);
  WriteFile("late.txt", "written by someone else");
  EXPECT_NE(m.pc.Files().CreateNew(file), dos_result::Ok);
  EXPECT_EQ(Contents("late.txt"), "written by someone else");
}

// File modes bind only an unprivileged user, so such a save runs in a child that drops root if it has it. It
// answers the append question with Y and gives what it saw as bits: 1 the question shown, 2 the write error
// shown, 4 the keys read to keysLeft still waiting; -1 where root cannot become nobody.
int SaveAsNobody(const std::string& name, std::size_t keysLeft) {
  constexpr int CannotDropRoot = 100;
  pid_t child = ::fork();
  if (child < 0) return -2;
  if (child == 0) {
    if (::geteuid() == 0) {
      const passwd* nobody = ::getpwnam("nobody");
      if (nobody == nullptr || ::setgid(nobody->pw_gid) != 0 || ::setuid(nobody->pw_uid) != 0) ::_exit(CannotDropRoot);
    }
    Showing m;
    m.Keys(Typed(name, {key::Enter, key::Ch('y'), key::Esc}));
    bool ran = m.Run([&] { m.browser.SaveCommand(); });
    ::_exit((m.Awaited(Question) ? 1 : 0) | (m.Awaited(Centred("File write error")) ? 2 : 0) |
            (ran && m.host.Script.size() == keysLeft ? 4 : 0));
  }
  int status = 0;
  if (::waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -2;
  return WEXITSTATUS(status) == CannotDropRoot ? -1 : WEXITSTATUS(status);
}

// Only the owner and root may go into the directory's files as they are; the others may look.
void OpenDirectoryToOthers(const fs::path& dir) {
  fs::permissions(dir, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec | fs::perms::others_read |
                           fs::perms::others_exec);
}

// A read-only file: the question comes, then the write error.
TEST_F(SaveCommand, ReadOnlyFileIsAskedAboutThenRefused) {
  WriteFile("ro.txt", "old text\r\n");
  fs::permissions("ro.txt", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  OpenDirectoryToOthers(dir_);
  int seen = SaveAsNobody("ro.txt", 0);
  if (seen == -1) GTEST_SKIP() << "running as root and cannot become nobody";
  EXPECT_EQ(seen, 7);
  EXPECT_EQ(Contents("ro.txt"), "old text\r\n");
}

// The DOS names of the printer, in any case and with or without the colon, are the printer port, as on
// DOS: the "file" is there, so the question comes, and Y sends the entry to the port. Other names are files.
TEST_F(SaveCommand, DosPrinterNamesReachThePrinterPort) {
  const std::pair<const char*, bool> names[] = {
      {"PRN", true},   {"prn", true},   {"PRN:", true}, {"LPT1", true},  {"lpt1", true},    {"LPT1:", true},
      {"Lpt1:", true}, {"PRN1", false}, {"LPT", false}, {"xprn", false}, {"LPT1::", false},
  };
  for (const auto& [name, printer] : names) {
    SCOPED_TRACE(name);
    for (const auto& entry : fs::directory_iterator(".")) fs::remove_all(entry.path());
    Showing m;
    m.Keys(Typed(name, printer ? std::initializer_list<Key>{key::Enter, key::Ch('y')} : std::initializer_list<Key>{key::Enter}));
    ASSERT_TRUE(m.Run([&] { m.browser.SaveCommand(); }));
    EXPECT_TRUE(m.host.Script.empty());
    EXPECT_EQ(m.Awaited(Question), printer);
    EXPECT_EQ(m.printer.Received, printer ? Block : "");
    EXPECT_EQ(Contents(name), printer ? std::nullopt : std::optional<std::string>(Block));
  }
}

// Another program appending to the same file meanwhile loses nothing: each line goes after whatever is there,
// and a line cut short is taken back only while nothing has been written after it.
TEST_F(SaveCommand, AppendingBesideAnotherWriterLosesNothingOfIt) {
  const std::string old = "old text\r\n", other = "another program's line\r\n";
  auto appendOther = [&] {
    int fd = ::open("shared.txt", O_WRONLY | O_APPEND);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::write(fd, other.data(), other.size()), static_cast<ssize_t>(other.size()));
    ::close(fd);
  };
  const std::vector<std::string> lines = {"\r\n", "\r\n", "        Of Love\r\n", "        a line that ends in blanks  \r\n",
                                          "        \r\n"};
  std::string interleaved = old;
  for (const std::string& line : lines) interleaved += other + line;
  struct Case {
    const char* name;
    std::function<void(int)> before, after;
    std::optional<std::size_t> room;
    std::string contents;
    bool failed;
  };
  const std::size_t twoLines = 4;
  const Case cases[] = {
      {"a line of the other's before each of ours", [&](int) { appendOther(); }, {}, {}, interleaved, false},
      {"ours cut short after the other's line is taken back",
       [&](int call) {
         if (call == 2) appendOther();
       },
       {},
       twoLines + 5,
       old + "\r\n\r\n" + other,
       true},
      {"ours cut short before the other's line stays, and so does theirs",
       {},
       [&](int call) {
         if (call == 2) appendOther();
       },
       twoLines + 5,
       old + "\r\n\r\n" + lines[2].substr(0, 5) + other,
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteFile("shared.txt", old);
    Showing m;
    m.host.BeforeWrite = c.before;
    m.host.AfterWrite = c.after;
    m.host.WriteRoom = c.room;
    m.Keys(Typed("shared.txt", {key::Enter, key::Ch('y'), key::Esc}));
    m.Run([&] { m.browser.SaveCommand(); });
    EXPECT_EQ(m.Awaited(Centred("File write error")), c.failed);
    EXPECT_EQ(Contents("shared.txt"), c.contents);
  }
}

// A file that may be written but not read is appended to, without the look for an end-of-file mark: the question
// comes, no error, and Esc is left unread.
TEST_F(SaveCommand, WriteOnlyFileIsAppendedTo) {
  WriteFile("wo.txt", "old text\x1A\r\n");
  fs::permissions("wo.txt", fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write);
  OpenDirectoryToOthers(dir_);
  int seen = SaveAsNobody("wo.txt", 1);
  if (seen == -1) GTEST_SKIP() << "running as root and cannot become nobody";
  EXPECT_EQ(seen, 5);
  fs::permissions("wo.txt", fs::perms::owner_read, fs::perm_options::add);
  EXPECT_EQ(Contents("wo.txt"), "old text\x1A\r\n" + Block);
}

// The printer's DOS names behave alike whatever the port leads to: a printer that is not ready is a write
// error, said at once; a file: printer takes the text without a print before it.
TEST_F(SaveCommand, DosPrinterNamesReportAPrinterThatCannotTakeTheText) {
  fs::create_directory("empty");
  Environment env;
  env.Set("PATH", (dir_ / "empty").string());
  env.Set("LPDEST", "desk");
  struct Case {
    const char* name;
    std::string setting;
    bool failed;
  };
  const Case cases[] = {
      {"the spooler without lp", "", true},
      {"a file printer before any print", "file:out.prn", false},
      {"a file printer that cannot be opened", "file:missing/out.prn", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove("out.prn");
    auto port = PrinterFor(c.setting.c_str());
    Showing m;
    m.host.OtherPrinter = port.get();
    m.Keys(Typed("prn", {key::Enter, key::Ch('y'), key::Esc}));
    m.Run([&] { m.browser.SaveCommand(); });
    EXPECT_TRUE(m.Awaited(Question));
    EXPECT_EQ(m.Awaited(Centred("File write error")), c.failed);
    if (!c.failed) {
      EXPECT_EQ(Contents("out.prn"), Block);
    }
  }
}

TEST_F(SaveCommand, TFromTheLoopWritesTheFile) {
  Showing m;
  m.Keys(Typed("t", {}));
  m.Keys(Typed("loop.txt", {key::Enter, key::Ch('q')}));
  ASSERT_TRUE(m.Run([&] { m.browser.CommandLoop(); }));
  EXPECT_EQ(Contents("loop.txt"), Block);
}

}  // namespace
