// A broken promise inside the program itself (an index outside a table, a block given back that the heap
// never gave): going on would spoil state without a word, so the program stops at once, loudly, with the
// terminal given back before the message, so that it can be read. Not for anything the user or the system can cause.
#pragma once

#include <cstdio>
#include <cstdlib>

// Set by a front end whose screen would hide the message (a terminal's alternate screen): it gives the
// terminal back first, with async-signal-safe calls, since the program's state is in doubt.
inline void (*BeforeProgrammingErrorMessage)() = nullptr;

[[noreturn]] inline void ProgrammingError(const char* what) {
  if (BeforeProgrammingErrorMessage) BeforeProgrammingErrorMessage();
  std::fprintf(stderr, "cordalune: programming error: %s\n", what);
  std::abort();
}
