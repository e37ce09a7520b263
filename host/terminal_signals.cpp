// Signal handlers of the terminal front end and the mask held around waiting.
#include "host/terminal_signals.h"

#include <unistd.h>

#include <algorithm>
#include <cstring>

namespace terminal_signals {
namespace {

// Every signal whose default action ends the process: those sent from outside end it through the
// waiting loop, with the terminal given back and 128 + the signal as the exit code (the real-time ones
// join them at Install); those of a fault in the program itself cannot wait for the loop.
// The ones people send a running program go in before the terminal is changed; the rest are held until
// the first frame is out, which spares the first screen some forty system calls, and arrive then.
constexpr int Sent[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
constexpr int Rare[] = {SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF, SIGPWR, SIGSTKFLT, SIGIO, SIGXCPU};
constexpr int Crashes[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGSYS, SIGTRAP};

template <typename F>
void ForEachRare(F f) {
  for (int s : Rare) f(s);
  for (int s = SIGRTMIN; s <= SIGRTMAX; ++s) f(s);
}

template <typename F>
void ForEachTerminating(F f) {
  for (int s : Sent) f(s);
  ForEachRare(f);
}

sigset_t RareSignals() {
  sigset_t rare;
  sigemptyset(&rare);
  ForEachRare([&](int s) { sigaddset(&rare, s); });
  return rare;
}

bool RestInstalled = false;

// Shared with the handlers, so plain globals: there is only one terminal.
volatile sig_atomic_t PendingSignal = 0;
volatile sig_atomic_t StopRequested = 0;
volatile sig_atomic_t Resized = 0;
volatile sig_atomic_t CrashRestoreArmed = 0;
termios CrashModes;
char CrashText[512];
std::size_t CrashTextLength = 0;

void OnTerminatingSignal(int signal) { PendingSignal = signal; }
void OnStop(int) { StopRequested = 1; }
void OnResize(int) { Resized = 1; }

// Only async-signal-safe calls: the program's state cannot be trusted here.
void OnCrash(int signal) {
  if (CrashRestoreArmed) {
    ::tcsetattr(STDIN_FILENO, TCSANOW, &CrashModes);
    ssize_t ignored = ::write(STDOUT_FILENO, CrashText, CrashTextLength);
    (void)ignored;
  }
  ::signal(signal, SIG_DFL);
  ::raise(signal);
}

// Our handler for a terminating or stop signal, with the old action read back as the new one goes in (one
// call a signal); everything is held meanwhile, so a signal that was ignored is ignored again before it
// could arrive (putting SIG_IGN back discards it).
template <typename F>
void InstallUnlessIgnored(void (*handler)(int), F forEach) {
  // No SA_RESTART: a signal must break ppoll so the waiting loop sees it.
  struct sigaction action {};
  sigemptyset(&action.sa_mask);
  action.sa_handler = handler;
  sigset_t all, before;
  sigfillset(&all);
  pthread_sigmask(SIG_BLOCK, &all, &before);
  forEach([&](int s) {
    struct sigaction old {};
    sigaction(s, &action, &old);
    if (old.sa_handler == SIG_IGN) sigaction(s, &old, nullptr);
  });
  pthread_sigmask(SIG_SETMASK, &before, nullptr);
}

}  // namespace

void Install() {
  sigset_t rare = RareSignals();
  pthread_sigmask(SIG_BLOCK, &rare, nullptr);
  InstallUnlessIgnored(OnTerminatingSignal, [](auto f) { for (int s : Sent) f(s); });
  InstallUnlessIgnored(OnStop, [](auto f) { f(SIGTSTP); });
  struct sigaction action {};
  sigemptyset(&action.sa_mask);
  action.sa_handler = OnResize;
  sigaction(SIGWINCH, &action, nullptr);
  action.sa_handler = OnCrash;
  for (int s : Crashes) sigaction(s, &action, nullptr);
  // A reader that has gone away (a pipe behind a printer setting) is a failed write, not the end;
  // so is a file grown to the size limit (EFBIG), which saving reports as a write error.
  action.sa_handler = SIG_IGN;
  sigaction(SIGPIPE, &action, nullptr);
  sigaction(SIGXFSZ, &action, nullptr);
}

void InstallRest() {
  if (RestInstalled) return;
  RestInstalled = true;
  InstallUnlessIgnored(OnTerminatingSignal, [](auto f) { ForEachRare(f); });
  sigset_t rare = RareSignals();
  pthread_sigmask(SIG_UNBLOCK, &rare, nullptr);
}

void ArmCrashRestore(const termios& modes, std::string_view text) {
  CrashRestoreArmed = 0;  // a crash while the text is half copied must not send half of it
  CrashModes = modes;
  CrashTextLength = std::min(text.size(), sizeof CrashText);
  std::memcpy(CrashText, text.data(), CrashTextLength);
  CrashRestoreArmed = 1;
}

void DisarmCrashRestore() { CrashRestoreArmed = 0; }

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
  sigaction(SIGTSTP, &plain, &ours);
  sigset_t stop, before;
  sigemptyset(&stop);
  sigaddset(&stop, SIGTSTP);
  pthread_sigmask(SIG_UNBLOCK, &stop, &before);  // the waiting loop holds it
  ::raise(SIGTSTP);
  pthread_sigmask(SIG_SETMASK, &before, nullptr);
  sigaction(SIGTSTP, &ours, nullptr);
}

Held::Held() {
  // Made once: every key read holds the signals.
  static const sigset_t held = [] {
    sigset_t set;
    sigemptyset(&set);
    ForEachTerminating([&](int s) { sigaddset(&set, s); });
    sigaddset(&set, SIGTSTP);
    sigaddset(&set, SIGWINCH);
    return set;
  }();
  pthread_sigmask(SIG_BLOCK, &held, &original_);
}

Held::~Held() { pthread_sigmask(SIG_SETMASK, &original_, nullptr); }

}  // namespace terminal_signals
