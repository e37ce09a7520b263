// Signals of the terminal front end. Terminating ones (every signal sent from outside whose default
// action ends the process) and the terminal's stop (Ctrl+Z) only set a flag that the waiting loop acts
// on; crash ones put the terminal back with async-signal-safe calls and then end the program as the
// signal would have.
#pragma once

#include <signal.h>
#include <termios.h>

#include <string_view>

namespace terminal_signals {

// Installs the handlers; a terminating or stop signal that was ignored at start (nohup, a shell without
// job control) stays ignored. A change of the terminal's size (SIGWINCH) only sets a flag too.
// SIGPIPE and SIGXFSZ are ignored: a write to a reader that has gone, or past the file size limit,
// fails instead of ending the program.
void Install();
// The handlers of the rarer terminating signals (user, timer and real-time ones), which Install holds
// back: once the first frame is out. Any that came meanwhile arrive now. Does nothing the second time.
void InstallRest();
// What a crash gives back: the terminal modes and the text that leaves the alternate screen and shows the cursor.
void ArmCrashRestore(const termios& modes, std::string_view text);
void DisarmCrashRestore();
// The terminating signal that has arrived, or 0.
int Pending();
// Whether a stop (SIGTSTP) has arrived since the last call.
bool TakeStopRequest();
// Whether the terminal's size may have changed (SIGWINCH) since the last call.
bool TakeResize();
// Stops the process as the stop signal itself would, returning once it is continued (at once where the
// process group is orphaned: the system then drops the stop). The caller has given the terminal back.
void StopUntilContinued();

// Blocks the signals the waiting loop acts on (and SIGWINCH), so none slips in between checking the
// flag and going to sleep; WhileWaiting() is the mask that lets them through during ppoll.
class Held {
 public:
  Held();
  ~Held();
  Held(const Held&) = delete;
  Held& operator=(const Held&) = delete;
  const sigset_t* WhileWaiting() const { return &original_; }

 private:
  sigset_t original_;
};

}  // namespace terminal_signals
