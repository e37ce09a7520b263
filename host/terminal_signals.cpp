// Signal handlers of the terminal front end and the mask held around waiting.
#include "host/terminal_signals.h"

#include <unistd.h>

#include <algorithm>
#include <cstring>

namespace terminal_signals {
namespace {

constexpr int Terminating[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
constexpr int Crashes[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};

// Shared with the handlers, so plain globals: there is only one terminal.
volatile sig_atomic_t PendingSignal = 0;
volatile sig_atomic_t CrashRestoreArmed = 0;
termios CrashModes;
char CrashText[512];
std::size_t CrashTextLength = 0;

void OnTerminatingSignal(int signal) { PendingSignal = signal; }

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

}  // namespace

void Install() {
  // No SA_RESTART: a signal must break ppoll so the waiting loop sees it.
  struct sigaction action {};
  sigemptyset(&action.sa_mask);
  action.sa_handler = OnTerminatingSignal;
  for (int s : Terminating) {
    struct sigaction old {};
    sigaction(s, nullptr, &old);
    if (old.sa_handler != SIG_IGN) sigaction(s, &action, nullptr);
  }
  action.sa_handler = OnCrash;
  for (int s : Crashes) sigaction(s, &action, nullptr);
  // A reader that has gone away (a pipe behind a printer setting) is a failed write, not the end.
  action.sa_handler = SIG_IGN;
  sigaction(SIGPIPE, &action, nullptr);
}

void ArmCrashRestore(const termios& modes, std::string_view text) {
  CrashModes = modes;
  CrashTextLength = std::min(text.size(), sizeof CrashText);
  std::memcpy(CrashText, text.data(), CrashTextLength);
  CrashRestoreArmed = 1;
}

void DisarmCrashRestore() { CrashRestoreArmed = 0; }

int Pending() { return PendingSignal; }

Held::Held() {
  sigset_t held;
  sigemptyset(&held);
  for (int s : Terminating) sigaddset(&held, s);
  sigaddset(&held, SIGWINCH);
  pthread_sigmask(SIG_BLOCK, &held, &original_);
}

Held::~Held() { pthread_sigmask(SIG_SETMASK, &original_, nullptr); }

}  // namespace terminal_signals
