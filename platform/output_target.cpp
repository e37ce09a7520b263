// Refusing a terminal as the target of a save or a print.
#include "platform/output_target.h"

#include <unistd.h>

bool RefusedAsOutput(int fd) {
  if (!::isatty(fd)) return false;
  ::close(fd);
  return true;
}
