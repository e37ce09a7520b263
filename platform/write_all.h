// Writing a whole buffer to a file descriptor, the way every output of the PC needs it.
#pragma once

#include <string_view>

// Retries short writes and interruptions; false when the bytes could not all be written.
bool WriteAll(int fd, std::string_view bytes);
