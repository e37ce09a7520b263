// The terminal type's capabilities from terminfo, by name, in one place: the only file that includes
// terminfo's header, whose capability macros would shadow plain names anywhere else.
#include "host/terminal_description.h"

#include <term.h>

#include <cstring>

#include "host/parameterized_string.h"
#include "host/terminal_keys.h"

#ifdef __SANITIZE_ADDRESS__
// libtinfo keeps the list of directories TERMINFO_DIRS names until exit, out of del_curterm's reach: its leak,
// not ours, and left out of the leak checks of sanitized builds.
extern "C" const char* __lsan_default_suppressions() { return "leak:_nc_first_db\n"; }
#endif

namespace {

// A string capability without its padding delays ($<5>), which only a padding-aware writer would honour.
std::string StringCapability(const char* name) {
  const char* value = tigetstr(name);
  if (value == nullptr || value == reinterpret_cast<char*>(-1)) return {};
  std::string text;
  for (const char* p = value; *p; ++p) {
    if (p[0] == '$' && p[1] == '<') {
      if (const char* end = std::strchr(p, '>')) {
        p = end;
        continue;
      }
    }
    text += *p;
  }
  return text;
}

constexpr struct {
  const char* Name;
  std::string TerminalDescription::*Field;
} Strings[] = {
    {"cup", &TerminalDescription::CursorAddress},     {"cuf", &TerminalDescription::CursorRight},
    {"ech", &TerminalDescription::EraseCharacters},   {"clear", &TerminalDescription::ClearScreen},
    {"ich1", &TerminalDescription::InsertCharacter},  {"sgr0", &TerminalDescription::ResetAttributes},
    {"op", &TerminalDescription::OriginalColours},    {"bold", &TerminalDescription::Bold},
    {"smul", &TerminalDescription::Underline},        {"rev", &TerminalDescription::Reverse},
    {"blink", &TerminalDescription::Blink},           {"setaf", &TerminalDescription::Foreground},
    {"setab", &TerminalDescription::Background},      {"civis", &TerminalDescription::HideCursor},
    {"cnorm", &TerminalDescription::ShowCursor},      {"Ss", &TerminalDescription::CursorStyle},
    {"enacs", &TerminalDescription::EnableAlternate}, {"smacs", &TerminalDescription::AlternateOn},
    {"rmacs", &TerminalDescription::AlternateOff},    {"acsc", &TerminalDescription::AlternatePairs},
    {"smcup", &TerminalDescription::EnterFullScreen}, {"rmcup", &TerminalDescription::LeaveFullScreen},
    {"smkx", &TerminalDescription::KeypadOn},         {"rmkx", &TerminalDescription::KeypadOff},
    {"Sync", &TerminalDescription::Synchronize},
};

}  // namespace

bool LoadTerminalDescription(const char* type, int fd, TerminalDescription& d, std::string& problem) {
  int found = 0;
  if (setupterm(type, fd, &found) != 0) {
    // terminfo says 1 for a type it knows but refuses: a hardcopy one, which prints on paper.
    problem = found == 1 ? "is a printing terminal, which cannot show a full-screen reader" : "is not known here";
    problem += "; set TERM to the type of your terminal";
    if (cur_term != nullptr) del_curterm(cur_term);  // a refused hardcopy type is still read
    return false;
  }
  d.Name = type;
  for (const auto& s : Strings) d.*s.Field = StringCapability(s.Name);
  if (d.CursorAddress.empty() || !parameterized::Usable(d.CursorAddress)) {
    problem = "cannot move the cursor, which a full-screen reader needs; set TERM to the type of your terminal";
    del_curterm(cur_term);
    return false;
  }
  d.BackColourErase = tigetflag("bce") > 0;
  d.AutoMargins = tigetflag("am") > 0;
  d.LateWrap = tigetflag("xenl") > 0;
  d.Colours = tigetnum("colors");
  d.Pairs = tigetnum("pairs");
  for (const std::string& name : KeyCapabilityNames())
    if (std::string value = StringCapability(name.c_str()); !value.empty()) d.Keys.emplace_back(name, std::move(value));
  // All the front end uses is in the table now.
  del_curterm(cur_term);
  return true;
}
