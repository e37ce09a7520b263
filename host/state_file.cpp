// The state file: read with a limit on what is read and on what it may be, written atomically.
#include "host/state_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "host/waiting_io.h"

namespace state_file {
namespace {

bool Absolute(const char* path) { return path != nullptr && path[0] == '/'; }

// Every folder of path up to the last '/', made where missing; only the user may look in the ones made.
bool MakeFolders(const std::string& path) {
  for (std::size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1)) {
    std::string folder = path.substr(0, slash);
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return false;
  }
  return true;
}

}  // namespace

std::string LastEntryPath(const char* stateHome, const char* home) {
  bool ownState = Absolute(stateHome);
  if (!ownState && !Absolute(home)) return {};
  std::string base = ownState ? stateHome : home;
  while (!base.empty() && base.back() == '/') base.pop_back();
  return base + (ownState ? "" : "/.local/state") + "/cordalune/last-entry";
}

uint16_t ReadLastEntry(const std::string& path, uint16_t entryCount) {
  if (path.empty()) return 0;
  // Non-blocking, so that a FIFO put in its place cannot hold up the start; only a plain file is read.
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) return 0;
  struct stat status {};
  char text[16] = {};
  ssize_t length = -1;
  if (::fstat(fd, &status) == 0 && S_ISREG(status.st_mode)) length = ::read(fd, text, sizeof text);
  ::close(fd);
  // Decimal digits and a line feed, nothing else; a file that fills the buffer is longer than any such.
  if (length < 2 || length == static_cast<ssize_t>(sizeof text) || text[length - 1] != '\n') return 0;
  uint64_t entry = 0;
  for (ssize_t i = 0; i < length - 1; ++i) {
    if (text[i] < '0' || text[i] > '9') return 0;
    entry = entry * 10 + static_cast<uint64_t>(text[i] - '0');
  }
  return entry >= 1 && entry <= entryCount ? static_cast<uint16_t>(entry) : 0;
}

bool KeepLastEntry(const std::string& path, uint16_t entry) {
  if (path.empty() || !MakeFolders(path)) return false;
  std::string temporary = path + ".XXXXXX";
  int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
  if (fd < 0) return false;
  std::string text = std::to_string(entry) + "\n";
  // On the disk before the rename, so that a crash of the machine too leaves the old file or the new one.
  bool written = WriteAll(Waits::Plain(), fd, text).Ok() && ::fsync(fd) == 0;
  written = ::close(fd) == 0 && written;
  if (written && ::rename(temporary.c_str(), path.c_str()) == 0) return true;
  ::unlink(temporary.c_str());
  return false;
}

}  // namespace state_file
