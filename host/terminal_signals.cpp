// Signal handlers of the terminal front end and the mask its waits use.
#include "host/terminal_signals.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <string>

#include "platform/programming_error.h"

namespace terminal_signals {
namespace {

// Faults of the program itself: they cannot wait for a loop.
constexpr int Crashes[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGSYS, SIGTRAP};
// Signals whose default does not end the program, or that cannot be caught, or that are ignored here.
constexpr int NotEnding[] = {SIGKILL, SIGSTOP, SIGCONT, SIGCHLD, SIGWINCH, SIGURG, SIGTSTP, SIGTTIN, SIGTTOU, SIGPIPE, SIGXFSZ};

bool Ending(int s) {
  return std::find(std::begin(Crashes), std::end(Crashes), s) == std::end(Crashes) &&
         std::find(std::begin(NotEnding), std::end(NotEnding), s) == std::end(NotEnding);
}

// Shared with the handlers, so plain globals: there is only one terminal.
volatile sig_atomic_t PendingSignal = 0;
volatile sig_atomic_t StopRequested = 0;
volatile sig_atomic_t Resized = 0;
// What a crash gives back, in two slots: the one armed is never touched, the other is filled and then armed,
// so a crash at any moment finds a whole text (or, before the first, none).
struct CrashRestore {
  int Fd = -1;
  termios Modes{};
  std::string Text;
};
CrashRestore CrashSlots[2];
volatile sig_atomic_t CrashSlot = -1;  // the one armed, or -1
struct sigaction BeforeCrash[NSIG];
sigset_t Waiting;
alignas(16) char CrashStack[64 * 1024];  // a crash by stack overflow has no stack left of its own

void OnEndingSignal(int signal) { PendingSignal = signal; }
void OnStop(int) { StopRequested = 1; }
void OnResize(int) { Resized = 1; }

// Gives the terminal back once, with async-signal-safe calls only: the program's state cannot be trusted here.
// The terminal may be slow to take the text (its descriptor is non-blocking): waited for, a second at most.
void RestoreForCrash() {
  int slot = CrashSlot;
  if (slot < 0) return;
  CrashSlot = -1;
  const CrashRestore& restore = CrashSlots[slot];
  ::tcsetattr(restore.Fd, TCSANOW, &restore.Modes);
  const char* text = restore.Text.data();
  std::size_t left = restore.Text.size();
  for (int waits = 0; left > 0 && waits < 100;) {
    ssize_t n = ::write(restore.Fd, text, left);
    if (n > 0) {
      text += n;
      left -= static_cast<std::size_t>(n);
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else if (n < 0 && errno == EAGAIN) {
      pollfd out{restore.Fd, POLLOUT, 0};
      ::poll(&out, 1, 10);
      ++waits;
    } else {
      break;
    }
  }
}

void OnCrash(int signal) {
  int saved = errno;
  RestoreForCrash();
  errno = saved;
  // What the signal did before: once this handler returns, the fault happens again (or the raised signal
  // arrives) and ends the program that way, with a sanitizer's report where one was listening.
  ::sigaction(signal, &BeforeCrash[signal], nullptr);
  ::raise(signal);
}

// Our handler for a signal, unless it was ignored at start; every signal is held meanwhile, so one that
// was ignored cannot arrive while our handler is briefly in (putting SIG_IGN back discards it).
void InstallUnlessIgnored(int s, void (*handler)(int)) {
  // No SA_RESTART: a signal must break the wait it arrives in.
  struct sigaction action {};
  sigemptyset(&action.sa_mask);
  action.sa_handler = handler;
  struct sigaction old {};
  if (::sigaction(s, &action, &old) == 0 && old.sa_handler == SIG_IGN) ::sigaction(s, &old, nullptr);
}

}  // namespace

void Install() {
  sigset_t all, before;
  sigfillset(&all);
  pthread_sigmask(SIG_BLOCK, &all, &before);
  Waiting = before;
  sigset_t flagged;
  sigemptyset(&flagged);
  // Beyond SIGSYS and below SIGRTMIN the C library keeps signals of its own.
  for (int s = 1; s <= SIGRTMAX; ++s) {
    if (!Ending(s) || (s > SIGSYS && s < SIGRTMIN)) continue;
    InstallUnlessIgnored(s, OnEndingSignal);
    sigaddset(&flagged, s);
  }
  InstallUnlessIgnored(SIGTSTP, OnStop);
  sigaddset(&flagged, SIGTSTP);
  struct sigaction action {};
  sigemptyset(&action.sa_mask);
  action.sa_handler = OnResize;
  ::sigaction(SIGWINCH, &action, nullptr);
  sigaddset(&flagged, SIGWINCH);
  // A reader that has gone away (a pipe behind a printer setting) is a failed write, not the end; so is a
  // file grown to the size limit (EFBIG), which saving reports as a write error.
  action.sa_handler = SIG_IGN;
  ::sigaction(SIGPIPE, &action, nullptr);
  ::sigaction(SIGXFSZ, &action, nullptr);

  stack_t stack{};
  stack.ss_sp = CrashStack;
  stack.ss_size = sizeof CrashStack;
  ::sigaltstack(&stack, nullptr);
  action.sa_handler = OnCrash;
  action.sa_flags = SA_ONSTACK;
  for (int s : Crashes) ::sigaction(s, &action, &BeforeCrash[s]);

  // The flagged signals stay held but in the waits; all others as they were.
  sigset_t held = before;
  for (int s = 1; s <= SIGRTMAX; ++s)
    if (sigismember(&flagged, s)) {
      sigaddset(&held, s);
      sigdelset(&Waiting, s);
    }
  pthread_sigmask(SIG_SETMASK, &held, nullptr);
}

const sigset_t* WhileWaiting() { return &Waiting; }

void ArmCrashRestore(int fd, const termios& modes, std::string_view text) {
  int next = CrashSlot == 0 ? 1 : 0;
  CrashSlots[next].Fd = fd;
  CrashSlots[next].Modes = modes;
  CrashSlots[next].Text.assign(text);
  CrashSlot = next;
  BeforeProgrammingErrorMessage = RestoreForCrash;
}

void DisarmCrashRestore() { CrashSlot = -1; }

void EndBy(int signal) {
  struct sigaction plain {};
  plain.sa_handler = SIG_DFL;
  sigemptyset(&plain.sa_mask);
  ::sigaction(signal, &plain, nullptr);
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, signal);
  ::raise(signal);  // pending while held: it ends us as soon as it is let through
  pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
  std::_Exit(128 + signal);  // not reached
}

int Pending() { return PendingSignal; }

bool TakeStopRequest() {
  bool requested = StopRequested != 0;
  StopRequested = 0;
  return requested;
}

bool TakeResize() {
  bool resized = Resized != 0;
  Resized = 0;
  return resized;
}

void StopUntilContinued() {
  struct sigaction plain {};
  struct sigaction ours {};
  plain.sa_handler = SIG_DFL;
  sigemptyset(&plain.sa_mask);
  ::sigaction(SIGTSTP, &plain, &ours);
  sigset_t stop, before;
  sigemptyset(&stop);
  sigaddset(&stop, SIGTSTP);
  ::raise(SIGTSTP);  // pending while held: it stops us as soon as it is let through
  pthread_sigmask(SIG_UNBLOCK, &stop, &before);
  pthread_sigmask(SIG_SETMASK, &before, nullptr);
  ::sigaction(SIGTSTP, &ours, nullptr);
}

}  // namespace terminal_signals
