// Waiting on descriptors with poll, and writing all of a buffer: with poll where the descriptor is
// non-blocking, with a thread of its own where it is not.
#include "host/waiting_io.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdint>
#include <memory>
#include <string>
#include <system_error>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

// Milliseconds left until the deadline (none: -1), never less than 0.
int Left(Clock::time_point deadline, bool limited) {
  if (!limited) return -1;
  auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
  return static_cast<int>(std::clamp<long long>(left, 0, INT_MAX));
}

class PlainWaits : public Waits {
 public:
  short Until(int fd, short events, int timeout) override {
    Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeout);
    for (;;) {
      pollfd port{fd, events, 0};
      int ready = ::poll(&port, 1, Left(deadline, timeout >= 0));
      if (ready > 0) return port.revents;
      if (ready == 0) return 0;
      if (errno != EINTR) return POLLERR;
    }
  }
};

// One blocking write, shared by the thread that makes it and the one that waits for it; whichever lets go
// last closes the descriptors.
struct BlockingWrite {
  int Fd = -1;    // a copy of the caller's, so one given up never writes to a number used again since
  int Done = -1;  // an eventfd, counted up when the write has ended
  std::string Bytes;
  std::atomic<std::size_t> Count{0};
  std::atomic<int> Error{0};
  ~BlockingWrite() {
    if (Fd >= 0) ::close(Fd);
    if (Done >= 0) ::close(Done);
  }
  void Run() {
    std::string_view rest = Bytes;
    int error = 0;
    while (!rest.empty()) {
      ssize_t n = ::write(Fd, rest.data(), rest.size());
      if (n > 0) {
        rest.remove_prefix(static_cast<std::size_t>(n));
        Count += static_cast<std::size_t>(n);
        continue;
      }
      if (n < 0 && errno == EINTR) continue;
      error = n < 0 ? errno : EIO;
      break;
    }
    Error = error;
    uint64_t one = 1;
    (void)!::write(Done, &one, sizeof one);
  }
};

Written WriteBlocking(Waits& waits, int fd, std::string_view bytes, int timeout) {
  auto job = std::make_shared<BlockingWrite>();
  job->Fd = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
  job->Done = ::eventfd(0, EFD_CLOEXEC);
  if (job->Fd < 0 || job->Done < 0) return {0, errno};
  job->Bytes = bytes;
  // Every signal held in the writing thread, so that each one reaches the thread that acts on it.
  sigset_t all, before;
  sigfillset(&all);
  pthread_sigmask(SIG_BLOCK, &all, &before);
  bool started = true;
  try {
    std::thread([job] { job->Run(); }).detach();
  } catch (const std::system_error&) {
    started = false;
  }
  pthread_sigmask(SIG_SETMASK, &before, nullptr);
  if (!started) return {0, EAGAIN};
  Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeout);
  for (;;) {
    int left = Left(deadline, timeout >= 0);
    if (left == 0 && timeout >= 0) return {job->Count, ETIMEDOUT};
    short ready = waits.Until(job->Done, POLLIN, left);
    if (ready & POLLIN) return {job->Count, job->Error};
  }
}

}  // namespace

Waits& Waits::Plain() {
  static PlainWaits plain;
  return plain;
}

Written WriteAll(Waits& waits, int fd, std::string_view bytes, int timeout) {
  int flags = ::fcntl(fd, F_GETFL);
  if (flags < 0) return {0, errno};
  if ((flags & O_NONBLOCK) == 0) return WriteBlocking(waits, fd, bytes, timeout);
  Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeout);
  Written written;
  while (!bytes.empty()) {
    ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(n));
      written.Count += static_cast<std::size_t>(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      int left = Left(deadline, timeout >= 0);
      if (left == 0 && timeout >= 0) {
        written.Error = ETIMEDOUT;
        return written;
      }
      // Whatever it reports, the next write says what it means: room, or the error.
      waits.Until(fd, POLLOUT, left);
      continue;
    }
    written.Error = n < 0 ? errno : EIO;
    return written;
  }
  return written;
}
