// Waiting on descriptors of the outside world (the terminal, files, a printer device, pipes to the spooler)
// where signals are acted on, and the one loop that writes all of a buffer to any of them. Times are in
// milliseconds; -1 is no limit.
#pragma once

#include <cstddef>
#include <string_view>

class Waits {
 public:
  virtual ~Waits() = default;
  // Until fd reports one of events (poll's bits), or the time is up: the events reported, 0 when the time ran out.
  // Whatever signals the waiter handles are acted on meanwhile; one that ends the program ends it here.
  virtual short Until(int fd, short events, int timeout) = 0;
  // Plain poll, signals left to their handlers: for tests, and for the last writes when the program ends.
  static Waits& Plain();
};

struct Written {
  std::size_t Count = 0;  // bytes taken, all of them on success
  int Error = 0;          // errno of the failure, 0 on success
  bool Ok() const { return Error == 0; }
};

// Writes all of bytes to fd, however it takes them: in parts, after interruptions, after a while. A
// non-blocking descriptor is waited for with poll; a blocking one (a file on a file system that may stall,
// a printer out of paper) is written by a thread of its own while this one waits, so the wait can always
// end. At the time limit the write is given up (ETIMEDOUT); a blocking write then goes on unwatched.
Written WriteAll(Waits& waits, int fd, std::string_view bytes, int timeout = -1);
