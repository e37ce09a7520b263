// Writing a whole buffer to a file descriptor.
#include "platform/write_all.h"

#include <unistd.h>

bool WriteAll(int fd, std::string_view bytes) {
  const char* data = bytes.data();
  std::size_t size = bytes.size();
  while (size > 0) {
    ssize_t n = ::write(fd, data, size);
    // An interrupted write counts as failed: a printer that blocks for ever must not keep the program
    // from acting on the signal that interrupted it.
    if (n <= 0) return false;
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}
