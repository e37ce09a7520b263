// A broken promise inside the program itself (an index outside a table, a block given back that the heap
// never gave): going on would spoil state without a word, so the program stops at once, loudly, and the
// crash path gives the terminal back. Not for anything the user or the system can cause.
#pragma once

#include <cstdio>
#include <cstdlib>

[[noreturn]] inline void ProgrammingError(const char* what) {
  std::fprintf(stderr, "cordalune: programming error: %s\n", what);
  std::abort();
}
