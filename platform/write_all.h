// Writing a whole buffer to a file descriptor, the way every output of the PC needs it.
#pragma once

#include <string_view>

// Goes on after short writes; false when the bytes could not all be written, or a signal interrupted the write.
bool WriteAll(int fd, std::string_view bytes);
