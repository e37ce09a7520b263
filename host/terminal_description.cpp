// The terminal type's capabilities from terminfo, by name, in one place: the only file that includes
// terminfo's header, whose capability macros would shadow plain names anywhere else.
#include "host/terminal_description.h"

#include <term.h>

#include <cstring>

#include "host/parameterized_string.h"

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

const std::vector<std::string>& KeyCapabilityNames() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> all = {"kcuu1", "kcud1", "kcub1", "kcuf1", "khome", "kend", "kpp", "knp", "kich1",
                                    "kdch1", "kbs",   "kent",  "kcbt",  "kind",  "kri",  "ka1", "ka3", "kb2",
                                    "kc1",   "kc3",   "kfnd",  "kslt",  "ka2",   "kb1",  "kb3", "kc2"};
    // The function keys before the keypad's operators: where a type gives both one string (PF2-PF4 as
    // F2-F4 and / * -), the function key wins, as terminfo's own reading has it.
    for (int n = 1; n <= 12; ++n) all.push_back("kf" + std::to_string(n));
    for (const char* name : {"kpADD", "kpSUB", "kpMUL", "kpDIV", "kpDOT", "kpCMA", "kpZRO"}) all.push_back(name);
    // The grey keys with Shift (no digit), Alt (3) and Ctrl (5), where a type names its own forms.
    for (const char* stem : {"kUP", "kDN", "kLFT", "kRIT", "kHOM", "kEND", "kPRV", "kNXT", "kIC", "kDC", "kFND", "kSLT"})
      for (const char* modifier : {"", "3", "5"}) all.push_back(std::string(stem) + modifier);
    return all;
  }();
  return names;
}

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
