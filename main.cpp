// The command line first; without options, the start order of the reader: the PC's run time on the
// terminal, then the program on that PC. The settings are read from the environment once, here; the entry
// shown at the end is kept for --resume.
#include <unistd.h>

#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

#include "browser/program.h"
#include "cli/command_line.h"
#include "cli/plain_text.h"
#include "host/locale_name.h"
#include "host/printing.h"
#include "host/start_settings.h"
#include "host/state_file.h"
#include "host/terminal_description.h"
#include "host/terminal_host.h"
#include "host/terminal_signals.h"
#include "platform/pc.h"
#include "platform/settings.h"

namespace {

// A setting's value as a message shows it: quoted as the arguments are, and cut, so that neither a control
// sequence in it reaches the terminal nor a huge one floods it.
std::string Shown(const char* value) {
  constexpr std::size_t Longest = 64;
  std::string_view text(value);
  if (text.size() <= Longest) return command_line::Quoted(text);
  return command_line::Quoted(text.substr(0, Longest)) + "...";
}

// The reader on the terminal, opening on startEntry (0: as always); ends through the PC or gives the exit
// code of a refused start.
int RunReader(uint16_t startEntry, const StartSettings& settings, const std::string& statePath) {
  // 1. The platform's run time. A pipe would be read as keystrokes and a redirected output cannot show a page,
  // and an unknown display or terminal is refused: all before anything is touched.
  if (!::isatty(STDIN_FILENO) || !::isatty(STDOUT_FILENO)) {
    // Output sent to a file or a pipe most likely wanted an entry's text.
    std::fputs(::isatty(STDOUT_FILENO) ? "cordalune: standard input and output must be a terminal\n"
                                       : "cordalune: standard input and output must be a terminal (or try -n N or -r)\n",
               stderr);
    return 1;
  }
  // The terminal type is read before the display is chosen, which unset depends on whether the terminal has
  // colours; a display that is no profile is still the first thing said.
  const char* type = settings.Terminal;
  bool typeSet = type != nullptr && *type != '\0';
  TerminalDescription terminal;
  std::string displayProblem, terminalProblem;
  bool loaded = typeSet && LoadTerminalDescription(type, STDOUT_FILENO, terminal, terminalProblem);
  std::optional<DisplayProfile> profile =
      DisplayFromSetting(settings.Display, settings.NoColor, ColoursOf(terminal) != ColourKind::None, displayProblem);
  if (!profile) {
    std::fprintf(stderr, "cordalune: CORDALUNE_DISPLAY=%s %s\n", Shown(settings.Display).c_str(), displayProblem.c_str());
    return 1;
  }
  if (!typeSet) {
    std::fputs("cordalune: TERM is not set; set it to the type of your terminal\n", stderr);
    return 1;
  }
  if (!loaded) {
    std::fprintf(stderr, "cordalune: the terminal type %s %s\n", Shown(type).c_str(), terminalProblem.c_str());
    return 1;
  }
  // The handlers first: from the moment the modes change, any signal gives them back.
  terminal_signals::Install();
  TerminalHost frontEnd(terminal, CharactersAreUtf8(settings.LcAll, settings.LcCtype, settings.Lang), STDIN_FILENO, STDOUT_FILENO,
                        EscapeDelayFrom(settings.EscapeDelay));
  frontEnd.UsePrinter(PrinterFor(settings.Printer, frontEnd));
  frontEnd.Start();
  frontEnd.ShowAs(*profile);
  Pc pc(frontEnd, *profile);
  Program program(pc);
  // However the reader ends (Q, the quit question, a signal), once the terminal is the shell's again; a
  // failure goes unsaid, as the reader has already left.
  frontEnd.WhenLeaving([&] { state_file::KeepLastEntry(statePath, program.browser.CurrentEntry); });

  // 2-7. The program's own start order and the browser; the PC's end restores the terminal.
  program.Run(startEntry);
}

}  // namespace

int main(int argc, char* argv[]) {
  // The plain-text modes never reach the terminal set-up, so they work in a pipe and leave the terminal alone.
  EntryStore store;
  command_line::Request request = command_line::Parse(argc, argv, plain_text::SizeOf(store));
  if (request.Action != command_line::Mode::Reader) return plain_text::Run(request, store, stdout, stderr);
  StartSettings settings = ReadStartSettings();
  std::string statePath = state_file::LastEntryPath(settings.StateHome, settings.Home);
  uint16_t startEntry = request.Resume ? state_file::ReadLastEntry(statePath, plain_text::SizeOf(store).Entries) : request.Entry;
  return RunReader(startEntry, settings, statePath);
}
