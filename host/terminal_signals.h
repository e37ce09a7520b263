// Signals of the terminal front end. A signal sent to end the program, Ctrl+Z's stop and a resize only set a
// flag: they stay blocked outside the front end's waits, each a ppoll that lets them through, so none can
// slip in between a look at the flags and the sleep, and every wait (for a key, for the rest of a key, for
// the terminal to take a frame, a pause) ends at once when one comes. A crash gives the terminal back with
// async-signal-safe calls on a stack of its own, then goes on as the signal would have gone (the default, or
// a sanitizer's report).
#pragma once

#include <signal.h>
#include <termios.h>

#include <string_view>

namespace terminal_signals {

// Installs the handlers before the terminal is touched; a signal ignored at start (nohup, a shell without job
// control) stays ignored. SIGPIPE and SIGXFSZ are ignored: a write to a reader that has gone, or past the
// file size limit, fails instead of ending the program.
void Install();
// The signal mask for the waits: the flagged signals let through.
const sigset_t* WhileWaiting();
// What a crash gives back: the terminal modes, and the text written to fd that leaves the reader's screen,
// however long. A programming error's message is then written after it, where it can be read.
void ArmCrashRestore(int fd, const termios& modes, std::string_view text);
void DisarmCrashRestore();
// The signal sent to end the program, or 0.
int Pending();
// Ends the process by that signal's default action, as a shell expects of a program it ended; the caller has
// given the terminal back.
[[noreturn]] void EndBy(int signal);
// Whether a stop (Ctrl+Z) has arrived since the last call.
bool TakeStopRequest();
// Whether the terminal's size may have changed since the last call.
bool TakeResize();
// Stops the process as the stop signal itself would, returning once it is continued (at once where the
// process group is orphaned: the system then drops the stop). The caller has given the terminal back.
void StopUntilContinued();

}  // namespace terminal_signals
