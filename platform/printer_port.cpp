// Where the printer port leads: the print spooler, a printer device, or a file.
// A setting that cannot be used gives a port that is never ready; it never stops the program.
#include "platform/printer_port.h"
#include "platform/write_all.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <linux/lp.h>
#include <spawn.h>
#include <string>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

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

// Runs a program found on the PATH, with input on its standard input; returns its exit status, or -1.
// Its output is collected only when wanted, so the terminal never sees it.
int RunProgram(const char* const argv[], std::string_view input, std::string* output, bool cLocale = false) {
  int in[2], out[2];
  if (::pipe2(in, O_CLOEXEC) != 0) return -1;
  if (::pipe2(out, O_CLOEXEC) != 0) {
    ::close(in[0]);
    ::close(in[1]);
    return -1;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, in[0], 0);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  std::vector<std::string> env;
  std::vector<char*> envp;
  if (cLocale) {
    env = EnvironmentInC();
    for (std::string& entry : env) envp.push_back(entry.data());
    envp.push_back(nullptr);
  }
  pid_t pid = 0;
  int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, const_cast<char* const*>(argv),
                             cLocale ? envp.data() : environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(in[0]);
  ::close(out[1]);
  if (spawned != 0) {
    ::close(in[1]);
    ::close(out[0]);
    return -1;
  }
  // A program that ends without reading all its input must not take us down with SIGPIPE.
  struct sigaction ignore {}, previous {};
  ignore.sa_handler = SIG_IGN;
  ::sigaction(SIGPIPE, &ignore, &previous);
  WriteAll(in[1], input);
  ::close(in[1]);
  ::sigaction(SIGPIPE, &previous, nullptr);
  // A signal while waiting for the program ends it, so a hung spooler cannot keep us from quitting.
  char buffer[512];
  ssize_t n;
  bool interrupted = false;
  while ((n = ::read(out[0], buffer, sizeof buffer)) != 0) {
    if (n < 0) {
      interrupted = errno == EINTR;
      break;
    }
    if (output) output->append(buffer, static_cast<std::size_t>(n));
  }
  ::close(out[0]);
  if (interrupted) ::kill(pid, SIGTERM);
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return -1;
    ::kill(pid, SIGTERM);
  }
  return WIFEXITED(status) && !interrupted ? WEXITSTATUS(status) : -1;
}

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

// Each job (everything sent between two waits for the user) goes to lp on its standard input.
class SpoolerPort : public PrinterPort {
 public:
  uint8_t Status() override {
    if (!OnPath("lp")) return printer_status::NotReady;
    if (Set("LPDEST") || Set("PRINTER")) return printer_status::Ready;
    std::string answer;
    const char* const lpstat[] = {"lpstat", "-d", nullptr};
    if (RunProgram(lpstat, "", &answer, true) != 0) return printer_status::NotReady;
    return answer.find("system default destination:") != std::string::npos ? printer_status::Ready
                                                                            : printer_status::NotReady;
  }
  bool Write(std::string_view bytes) override {
    job_.append(bytes);
    return true;
  }
  void EndJob() override {
    if (job_.empty()) return;
    const char* const lp[] = {"lp", nullptr};
    RunProgram(lp, job_, nullptr);
    job_.clear();
  }

 private:
  std::string job_;
};

// A parallel or USB printer: bytes written raw, the status read from the device.
// Opened again while it cannot be, so a printer switched on after the start is found.
class DevicePort : public PrinterPort {
 public:
  explicit DevicePort(const char* path) : path_(path) { Open(); }
  ~DevicePort() override {
    if (fd_ >= 0) ::close(fd_);
  }
  uint8_t Status() override {
    if (fd_ < 0 && !Open()) return printer_status::NotReady;
    int raw = 0;
    if (::ioctl(fd_, LPGETSTATUS, &raw) != 0) return errno == ENOTTY ? printer_status::Ready : printer_status::NotReady;
    return BiosPrinterStatus(raw, usb_);
  }
  bool Write(std::string_view bytes) override { return fd_ >= 0 && WriteAll(fd_, bytes); }

 private:
  bool Open() {
    int fd = ::open(path_.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    struct stat info {};
    if (fd >= 0 && ::fstat(fd, &info) == 0 && S_ISCHR(info.st_mode) && !::isatty(fd)) {
      ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
      fd_ = fd;
      usb_ = major(info.st_rdev) == UsbPrinterMajor;
      return true;
    }
    if (fd >= 0) ::close(fd);
    return false;
  }

  static constexpr unsigned UsbPrinterMajor = 180;
  std::string path_;
  int fd_ = -1;
  bool usb_ = false;
};

// file:PATH: every job appended to the file; always ready once the file is open.
class FilePort : public PrinterPort {
 public:
  explicit FilePort(const char* path) : fd_(::open(path, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666)) {}
  ~FilePort() override {
    if (fd_ >= 0) ::close(fd_);
  }
  uint8_t Status() override { return fd_ >= 0 ? printer_status::Ready : printer_status::NotReady; }
  bool Write(std::string_view bytes) override { return fd_ >= 0 && WriteAll(fd_, bytes); }

 private:
  int fd_;
};

}  // namespace

uint8_t BiosPrinterStatus(int raw, bool usb) {
  if (usb) {
    // The USB printer class reports paper empty, selected and not-error in bits 5, 4 and 3, and no busy line.
    return static_cast<uint8_t>(printer_status::NotBusy | (raw & 0x30) | ((raw & 0x08) ^ 0x08));
  }
  // The parallel port's error and acknowledge lines are active low; the BIOS inverts both (bits 3 and 6).
  return static_cast<uint8_t>((raw & 0xF8) ^ 0x48);
}

std::unique_ptr<PrinterPort> PrinterPortFor(const char* setting) {
  if (setting == nullptr || *setting == '\0') return std::make_unique<SpoolerPort>();
  if (std::strncmp(setting, "file:", 5) == 0) return std::make_unique<FilePort>(setting + 5);
  return std::make_unique<DevicePort>(setting);
}
