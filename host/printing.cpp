// The printer backends: the print spooler, a printer device, a file. Every wait of theirs (a device or a
// file that takes its time, lpstat's answer, lp's start) is the host's, where signals are acted on.
#include "host/printing.h"

#include <fcntl.h>
#include <linux/lp.h>
#include <poll.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "host/waiting_io.h"
#include "platform/output_target.h"
#include "platform/printer_status.h"

extern char** environ;

namespace {

// The environment with LC_ALL=C, so that a program's answers can be read whatever the user's language.
std::vector<std::string> EnvironmentInC() {
  std::vector<std::string> env;
  for (char** p = environ; *p != nullptr; ++p) {
    if (std::strncmp(*p, "LC_ALL=", 7) != 0) env.emplace_back(*p);
  }
  env.emplace_back("LC_ALL=C");
  return env;
}

// Spawn attributes for a program of the outside world: no signal held, SIGPIPE and SIGXFSZ (ignored by us)
// back to their defaults, as a program expects them; flags on top.
struct Attributes {
  explicit Attributes(short flags) {
    posix_spawnattr_init(&value);
    sigset_t none, ours;
    sigemptyset(&none);
    sigemptyset(&ours);
    sigaddset(&ours, SIGPIPE);
    sigaddset(&ours, SIGXFSZ);
    posix_spawnattr_setsigmask(&value, &none);
    posix_spawnattr_setsigdefault(&value, &ours);
    posix_spawnattr_setflags(&value, static_cast<short>(POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF | flags));
  }
  ~Attributes() { posix_spawnattr_destroy(&value); }
  posix_spawnattr_t value;
};

// What a program found on the PATH writes on its standard output, within a time limit and a size limit;
// returns its exit status, or -1 when it could not be run, ran too long or said too much (then its whole
// process group is killed, so neither it nor what it started can keep us from answering or from quitting).
// Its input is empty; the wait is the host's, where signals are acted on.
int ProgramAnswer(Waits& waits, const char* const argv[], std::string& output, int limitMilliseconds) {
  constexpr std::size_t AnswerLimit = 64 * 1024;
  int out[2];
  if (::pipe2(out, O_CLOEXEC) != 0) return -1;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  Attributes attributes(POSIX_SPAWN_SETPGROUP);  // a group of its own, led by it
  std::vector<std::string> env = EnvironmentInC();
  std::vector<char*> envp;
  for (std::string& entry : env) envp.push_back(entry.data());
  envp.push_back(nullptr);
  pid_t pid = 0;
  int spawned = posix_spawnp(&pid, argv[0], &actions, &attributes.value, const_cast<char* const*>(argv), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  ::close(out[1]);
  if (spawned != 0) {
    ::close(out[0]);
    return -1;
  }
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMilliseconds);
  bool cutShort = false;
  for (;;) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0 || waits.Until(out[0], POLLIN, static_cast<int>(left.count())) == 0) {
      cutShort = true;
      break;
    }
    char buffer[4096];
    ssize_t n = ::read(out[0], buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n == 0) break;
    if (n < 0 || output.size() + static_cast<std::size_t>(n) > AnswerLimit) {
      cutShort = true;
      break;
    }
    output.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(out[0]);
  if (cutShort) ::kill(-pid, SIGKILL);
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return -1;
  }
  return WIFEXITED(status) && !cutShort ? WEXITSTATUS(status) : -1;
}

// Hands a job to lp on its standard input and returns at once: lp runs in a session of its own, started
// by a go-between that ends as soon as lp has begun. So lp is never our child (nothing to wait for, no
// zombie), neither Ctrl+C nor the terminal's hangup reaches it, and it outlives us. The job waits in
// the pipe's buffer, so lp reads it at its own pace. The go-between tells lp's pid and stays until we hold
// a descriptor for lp's process (lp is then still its child, so the pid is lp's), which says when lp has
// ended: -1 when it cannot be had. False when lp could not be started.
bool HandOver(Waits& waits, std::string_view job, int& lpProcess) {
  int in[2];
  if (::pipe2(in, O_CLOEXEC | O_NONBLOCK) != 0) return false;
  constexpr std::size_t UsualPipeSize = 65536;
  if (job.size() > UsualPipeSize) ::fcntl(in[1], F_SETPIPE_SZ, static_cast<int>(job.size()));
  bool written = WriteAll(waits, in[1], job, 0).Ok();  // into the buffer, or not at all: nobody reads it yet
  ::close(in[1]);
  if (!written) {
    ::close(in[0]);
    return false;
  }
  ::fcntl(in[0], F_SETFL, 0);  // lp reads as from any pipe
  int told[2], hold[2];
  if (::pipe2(told, O_CLOEXEC) != 0) {
    ::close(in[0]);
    return false;
  }
  if (::pipe2(hold, O_CLOEXEC) != 0) {
    ::close(in[0]);
    ::close(told[0]);
    ::close(told[1]);
    return false;
  }

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, in[0], 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  Attributes attributes(POSIX_SPAWN_SETSID);
  const char* const argv[] = {"lp", nullptr};

  pid_t goBetween = ::fork();
  if (goBetween == 0) {
    ::close(hold[1]);
    pid_t lp = 0;
    int spawned = posix_spawnp(&lp, argv[0], &actions, &attributes.value, const_cast<char* const*>(argv), environ);
    if (spawned == 0) {
      (void)!::write(told[1], &lp, sizeof lp);
      char ignored;
      while (::read(hold[0], &ignored, 1) < 0 && errno == EINTR) {
      }
    }
    ::_exit(spawned == 0 ? 0 : 127);  // never back into the program, nor through its exit handlers
  }
  posix_spawn_file_actions_destroy(&actions);
  ::close(in[0]);
  ::close(told[1]);
  ::close(hold[0]);
  if (goBetween < 0) {
    ::close(told[0]);
    ::close(hold[1]);
    return false;
  }
  pid_t lp = 0;
  if (waits.Until(told[0], POLLIN, 2000) != 0 && ::read(told[0], &lp, sizeof lp) == static_cast<ssize_t>(sizeof lp))
    lpProcess = static_cast<int>(::syscall(SYS_pidfd_open, lp, 0));
  ::close(told[0]);
  ::close(hold[1]);
  int status = 0;
  while (::waitpid(goBetween, &status, 0) < 0)
    if (errno != EINTR) return false;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// lp's own settings (its PATH, LPDEST, PRINTER) are not among those read at start: lp is handed our
// environment and reads them there itself, so they are asked of that environment where lp is started.
bool OnPath(const char* program) {
  const char* path = std::getenv("PATH");
  if (path == nullptr) return false;
  std::string dirs(path);
  std::size_t start = 0;
  while (start <= dirs.size()) {
    std::size_t end = dirs.find(':', start);
    if (end == std::string::npos) end = dirs.size();
    std::string dir = dirs.substr(start, end - start);
    std::string candidate = (dir.empty() ? std::string(".") : dir) + "/" + program;
    if (::access(candidate.c_str(), X_OK) == 0) return true;
    start = end + 1;
  }
  return false;
}

bool Set(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0';
}

// Each job (everything sent between two waits for the user) goes to lp on its standard input,
// without waiting for lp: the reader goes on while lp works. One lp at a time: while the last one is still at
// work, the printer is busy; a print waits a while for it first.
class Spooler : public Printer {
 public:
  explicit Spooler(Waits& waits) : waits_(waits) {}
  ~Spooler() override {
    if (lp_ >= 0) ::close(lp_);
  }
  uint8_t Status() override {
    if (lp_ >= 0) {
      if (waits_.Until(lp_, POLLIN, AnswerLimitMilliseconds) == 0) return printer_status::Selected;  // busy
      ::close(lp_);
      lp_ = -1;
    }
    // A job that could not be handed over is reported at the next P; the one after tries again.
    if (std::exchange(lastJobFailed_, false)) return printer_status::NotReady;
    if (!OnPath("lp")) return printer_status::NotReady;
    if (Set("LPDEST") || Set("PRINTER")) return printer_status::Ready;
    std::string answer;
    const char* const lpstat[] = {"lpstat", "-d", nullptr};
    if (ProgramAnswer(waits_, lpstat, answer, AnswerLimitMilliseconds) != 0) return printer_status::NotReady;
    return answer.find("system default destination:") != std::string::npos ? printer_status::Ready : printer_status::NotReady;
  }
  bool Write(std::string_view bytes) override {
    job_.append(bytes);
    return true;
  }
  void EndJob() override {
    if (job_.empty()) return;
    if (lp_ >= 0) ::close(lp_);
    lp_ = -1;
    lastJobFailed_ = !HandOver(waits_, job_, lp_);
    job_.clear();
  }

 private:
  static constexpr int AnswerLimitMilliseconds = 2000;
  Waits& waits_;
  std::string job_;
  bool lastJobFailed_ = false;
  int lp_ = -1;  // the last lp's process while it may still run
};

// A parallel or USB printer: bytes written raw, the status read from the device.
// Opened again while it cannot be, so a printer switched on after the start is found.
class Device : public Printer {
 public:
  Device(const char* path, Waits& waits) : path_(path), waits_(waits) { Open(); }
  ~Device() override {
    if (fd_ >= 0) ::close(fd_);
  }
  uint8_t Status() override {
    if (fd_ < 0 && !Open()) return printer_status::NotReady;
    int raw = 0;
    if (::ioctl(fd_, LPGETSTATUS, &raw) != 0) return errno == ENOTTY ? printer_status::Ready : printer_status::NotReady;
    return DeviceStatus(major_, raw);
  }
  bool Write(std::string_view bytes) override { return fd_ >= 0 && WriteAll(waits_, fd_, bytes).Ok(); }

 private:
  bool Open() {
    int fd = ::open(path_.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return false;
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISCHR(info.st_mode)) {
      ::close(fd);
      return false;
    }
    if (RefusedAsOutput(fd)) return false;
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    fd_ = fd;
    major_ = major(info.st_rdev);
    return true;
  }

  std::string path_;
  Waits& waits_;
  int fd_ = -1;
  unsigned major_ = 0;
};

// file:PATH: every job appended to the file, which is opened (and created) at the first print.
// Opening never waits: a FIFO without a reader, or one that cannot take data now, is not ready;
// a terminal is refused, as every save and print refuses one.
class File : public Printer {
 public:
  File(const char* path, Waits& waits) : path_(path), waits_(waits) {}
  ~File() override {
    if (fd_ >= 0) ::close(fd_);
  }
  uint8_t Status() override {
    if (fd_ < 0 && !Open()) return printer_status::NotReady;
    // A FIFO whose reader has gone (it takes a new one as it comes) or whose buffer is full cannot take data now.
    pollfd port{fd_, POLLOUT, 0};
    return ::poll(&port, 1, 0) == 1 && port.revents == POLLOUT ? printer_status::Ready : printer_status::NotReady;
  }
  bool Write(std::string_view bytes) override { return fd_ >= 0 && WriteAll(waits_, fd_, bytes).Ok(); }

 private:
  bool Open() {
    int fd = ::open(path_.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
    if (fd < 0 || RefusedAsOutput(fd)) return false;
    // Blocking from here, as a file on a stalled file system is whatever its flags: the host waits for it.
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    fd_ = fd;
    return true;
  }

  std::string path_;
  Waits& waits_;
  int fd_ = -1;
};

}  // namespace

uint8_t DeviceStatus(unsigned deviceMajor, int raw) {
  // The USB printer class's port status has paper empty, selected and not-error in bits 5, 4 and 3 and no
  // busy line; the parallel port's status register has error and acknowledge active low, which the BIOS inverts.
  constexpr unsigned UsbPrinterMajor = 180;
  if (deviceMajor == UsbPrinterMajor) return static_cast<uint8_t>(printer_status::NotBusy | (raw & 0x30) | ((raw & 0x08) ^ 0x08));
  return static_cast<uint8_t>((raw & 0xF8) ^ 0x48);
}

std::unique_ptr<Printer> PrinterFor(const char* setting, Waits& waits) {
  if (setting == nullptr || *setting == '\0') return std::make_unique<Spooler>(waits);
  if (std::strncmp(setting, "file:", 5) == 0) return std::make_unique<File>(setting + 5, waits);
  return std::make_unique<Device>(setting, waits);
}
