// The start order of the reader: the PC's run time on the terminal, then the program on that PC.
// Command-line arguments are accepted and ignored; the PC's two settings come from the environment.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

#include "browser/program.h"
#include "host/terminal_host.h"
#include "platform/pc.h"
#include "platform/printer_port.h"
#include "platform/settings.h"

int main() {
  // 1. The platform's run time.
  // Curses would read a pipe as keystrokes and cannot set up a redirected output: refuse before touching anything.
  if (!::isatty(STDIN_FILENO) || !::isatty(STDOUT_FILENO)) {
    std::fputs("cordalune: standard input and output must be a terminal\n", stderr);
    return 1;
  }
  // An unknown display name is refused while the terminal is still untouched.
  const char* displaySetting = std::getenv("CORDALUNE_DISPLAY");
  std::string problem;
  if (!DisplayFromSetting(displaySetting, true, problem)) {
    std::fprintf(stderr, "cordalune: %s\n", problem.c_str());
    return 1;
  }
  // The front end starts before the profile is chosen: unset, it depends on whether the terminal has colours.
  TerminalHost frontEnd;
  if (!frontEnd.Start(problem)) {
    std::fprintf(stderr, "cordalune: %s\n", problem.c_str());
    return 1;
  }
  std::optional<DisplayProfile> profile = DisplayFromSetting(displaySetting, frontEnd.TerminalHasColours(), problem);
  if (!profile) frontEnd.Terminate(1, "cordalune: " + problem);
  frontEnd.ShowAs(*profile);
  std::unique_ptr<PrinterPort> printer = PrinterPortFor(std::getenv("CORDALUNE_LPT1"));
  Pc pc(frontEnd, *profile, *printer);
  Program program(pc);

  // 2-7. The program's own start order and the browser; the PC's end restores the terminal.
  program.Run();
}
