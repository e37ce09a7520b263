// Every terminal type of the machine's terminfo database (ncurses-term brings the whole of it), read as the
// reader reads it and compared with terminfo's own library: the capability table, every string the front end
// expands over a grid of numbers against tiparm, and every key string the reader takes, whole and split
// across two reads, against curses' own key lookup. The differences that are chosen are listed below with
// their reason; any other fails. The figures are printed for docs/front-end.md.
#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "host/frame_writer.h"
#include "host/parameterized_string.h"
#include "host/terminal_description.h"
#include "host/terminal_keys.h"

// After the front end's headers, whose plain names curses' capability macros would shadow.
#include <curses.h>
#include <term.h>

namespace {

// The entries in the directories terminfo is installed in, one name for each file however many link it.
std::vector<std::string> EntryNames() {
  std::set<std::pair<dev_t, ino_t>> seen;
  std::vector<std::string> names;
  for (const char* root : {"/etc/terminfo", "/lib/terminfo", "/usr/share/terminfo"}) {
    DIR* top = opendir(root);
    if (top == nullptr) continue;
    while (dirent* letter = readdir(top)) {
      if (letter->d_name[0] == '.') continue;
      std::string folder = std::string(root) + "/" + letter->d_name;
      DIR* inner = opendir(folder.c_str());
      if (inner == nullptr) continue;
      while (dirent* entry = readdir(inner)) {
        struct stat info {};
        if (entry->d_name[0] == '.' || stat((folder + "/" + entry->d_name).c_str(), &info) != 0 || !S_ISREG(info.st_mode))
          continue;
        if (seen.insert({info.st_dev, info.st_ino}).second) names.push_back(entry->d_name);
      }
      closedir(inner);
    }
    closedir(top);
  }
  std::sort(names.begin(), names.end());
  names.erase(std::unique(names.begin(), names.end()), names.end());
  return names;
}

// A string as terminfo's library gives it, padding delays removed as the reader removes them.
std::string Stripped(const char* name) {
  const char* value = tigetstr(name);
  if (value == nullptr || value == reinterpret_cast<char*>(-1)) return {};
  std::string text;
  for (const char* p = value; *p; ++p) {
    const char* end = p[0] == '$' && p[1] == '<' ? std::strchr(p, '>') : nullptr;
    if (end != nullptr)
      p = end;
    else
      text += *p;
  }
  return text;
}

// Every string field of the table, by the capability it holds: written out again here, not taken from the loader,
// so that a field read from the wrong capability there shows as a difference from terminfo.
const std::pair<const char*, std::string TerminalDescription::*> StringFields[] = {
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

// The terminfo names of curses' own key codes for the keys the reader takes; the extended ones curses names
// by their capability already.
const std::map<std::string, std::string> CapabilityOfKeyName = {
    {"KEY_UP", "kcuu1"},      {"KEY_DOWN", "kcud1"},     {"KEY_LEFT", "kcub1"}, {"KEY_RIGHT", "kcuf1"}, {"KEY_HOME", "khome"},
    {"KEY_END", "kend"},      {"KEY_PPAGE", "kpp"},      {"KEY_NPAGE", "knp"},  {"KEY_IC", "kich1"},    {"KEY_DC", "kdch1"},
    {"KEY_BACKSPACE", "kbs"}, {"KEY_ENTER", "kent"},     {"KEY_BTAB", "kcbt"},  {"KEY_SF", "kind"},     {"KEY_SR", "kri"},
    {"KEY_A1", "ka1"},        {"KEY_A3", "ka3"},         {"KEY_B2", "kb2"},     {"KEY_C1", "kc1"},      {"KEY_C3", "kc3"},
    {"KEY_FIND", "kfnd"},     {"KEY_SELECT", "kslt"},    {"KEY_SLEFT", "kLFT"}, {"KEY_SRIGHT", "kRIT"}, {"KEY_SHOME", "kHOM"},
    {"KEY_SEND", "kEND"},     {"KEY_SPREVIOUS", "kPRV"}, {"KEY_SNEXT", "kNXT"}, {"KEY_SIC", "kIC"},     {"KEY_SDC", "kDC"},
    {"KEY_SFIND", "kFND"},    {"KEY_SSELECT", "kSLT"},
};

std::vector<PcKey> Read(const KeyTable& table, const std::vector<std::string>& reads) {
  KeyDecoder decoder(table);
  KeyQueue queue;
  for (const std::string& bytes : reads) decoder.Feed(bytes, queue);
  for (int i = 0; i < 4 && decoder.Wait(25) >= 0; ++i) decoder.TimeOut(queue);
  std::vector<PcKey> keys;
  while (!queue.Empty()) {
    uint8_t b = queue.Pop();
    keys.push_back(b == 0 ? PcKey{queue.Pop(), true} : PcKey{b, false});
  }
  return keys;
}

std::string Keys(const std::vector<PcKey>& keys) {
  std::string text;
  for (const PcKey& k : keys) text += (k.Extended ? " 0:" : " ") + std::to_string(k.Value);
  return text;
}

bool KeypadString(const std::string& s) { return s.size() == 3 && s[0] == '\033' && s[1] == 'O' && s[2] >= 'j' && s[2] <= 'y'; }

// The numbers each expanded string is given: every one the reader uses, and the edges around them.
const int Grid[] = {0, 1, 2, 7, 8, 9, 15, 16, 23, 24, 25, 79, 80, 99, 100, 127, 128, 199, 255, 256, 999, 1000, 9999};
constexpr int Vga[16] = {0x000000, 0xAA0000, 0x00AA00, 0xAA5500, 0x0000AA, 0xAA00AA, 0x00AAAA, 0xAAAAAA,
                         0x555555, 0xFF5555, 0x55FF55, 0xFFFF55, 0x5555FF, 0xFF55FF, 0x55FFFF, 0xFFFFFF};

struct Figures {
  int Entries = 0, Loaded = 0;
  std::map<std::string, int> Refused;  // by reason
  long Capabilities = 0, Expansions = 0, Keys = 0, Splits = 0;
  std::map<std::string, int> Differences;  // chosen ones, by cause
  std::vector<std::string> Unexplained;

  void Differ(const std::string& cause) { ++Differences[cause]; }
  void Fail(const std::string& entry, const std::string& what) {
    if (Unexplained.size() < 40) Unexplained.push_back(entry + ": " + what);
  }
};

std::string Shown(const std::string& bytes) {
  std::string text;
  for (unsigned char c : bytes) {
    char hex[8];
    std::snprintf(hex, sizeof hex, c < 0x20 || c >= 0x7F ? "\\x%02X" : "%c", c);
    text += hex;
  }
  return text;
}

// The table against terminfo's reading of the same entry (current).
void CompareTable(const std::string& name, const TerminalDescription& d, Figures& f) {
  for (const auto& [capability, field] : StringFields) {
    ++f.Capabilities;
    if (d.*field != Stripped(capability)) f.Fail(name, std::string("the table's ") + capability);
  }
  const std::pair<const char*, bool> flags[] = {{"bce", d.BackColourErase}, {"am", d.AutoMargins}, {"xenl", d.LateWrap}};
  for (auto [flag, value] : flags) {
    ++f.Capabilities;
    if (value != (tigetflag(flag) > 0)) f.Fail(name, std::string("the table's ") + flag);
  }
  f.Capabilities += 2;
  if (d.Colours != tigetnum("colors") || d.Pairs != tigetnum("pairs")) f.Fail(name, "the table's colours");
  std::map<std::string, std::string> keys(d.Keys.begin(), d.Keys.end());
  for (const std::string& key : KeyCapabilityNames()) {
    ++f.Capabilities;
    if (keys[key] != Stripped(key.c_str())) f.Fail(name, "the table's " + key);
  }
}

// One string expanded both ways over the numbers given.
void CompareExpansions(const std::string& name, const char* capability, const std::string& s, const std::vector<int>& first,
                       const std::vector<int>& second, Figures& f) {
  if (s.empty()) return;
  if (!parameterized::NumbersOnly(s)) {
    f.Differ("a string that takes a string parameter is not expanded (refused: TERMINFO may point anywhere)");
    return;
  }
  if (!parameterized::Usable(s)) {
    f.Differ("a string whose expansion may run past 128 bytes is not expanded (refused: it would come out cut)");
    return;
  }
  // terminfo's static variables outlive a call; ours last one expansion, so theirs are cleared first.
  bool statics = false;
  for (std::size_t i = 0; i + 2 < s.size(); ++i)
    statics = statics || (s[i] == '%' && (s[i + 1] == 'P' || s[i + 1] == 'g') && s[i + 2] >= 'A' && s[i + 2] <= 'Z');
  static const std::string clearStatics = [] {
    std::string text;
    for (char v = 'A'; v <= 'Z'; ++v) text += std::string("%{0}%P") + v;
    return text;
  }();
  for (int p1 : first)
    for (int p2 : second) {
      if (statics) tiparm(clearStatics.c_str());
      const char* theirs = tiparm(s.c_str(), p1, p2, 0, 0, 0, 0, 0, 0, 0);
      ++f.Expansions;
      std::string ours = parameterized::Expand(s, p1, p2);
      if (theirs == nullptr) {
        f.Differ("a string terminfo's library will not expand");
        continue;
      }
      if (ours != theirs)
        f.Fail(name, std::string(capability) + " at " + std::to_string(p1) + "," + std::to_string(p2) + ": " + Shown(ours) +
                         " against " + Shown(theirs));
    }
}

// Every key string the reader takes, against curses' lookup in a screen on the entry.
void CompareKeys(const std::string& name, const TerminalDescription& d, Figures& f) {
  // Input through a pipe, so that curses can also read keys as a terminal sends them.
  int pipeEnds[2];
  if (pipe(pipeEnds) != 0) return f.Fail(name, "no pipe");
  FILE* out = std::fopen("/dev/null", "w");
  FILE* in = fdopen(pipeEnds[0], "r");
  SCREEN* screen = newterm(name.c_str(), out, in);
  if (screen == nullptr) {
    f.Fail(name, "curses opens no screen on it");
    std::fclose(out);
    std::fclose(in);
    close(pipeEnds[1]);
    return;
  }
  keypad(stdscr, TRUE);
  nodelay(stdscr, TRUE);
  // The key curses reads from these bytes, when they make one key; 0 otherwise.
  auto cursesReads = [&](const std::string& bytes) {
    if (write(pipeEnds[1], bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) return 0;
    std::vector<int> codes;
    for (int c; (c = wgetch(stdscr)) != ERR;) codes.push_back(c);
    return codes.size() == 1 ? codes[0] : 0;
  };
  KeyTable table = KeyTable::For(d.Keys);
  for (const auto& [capability, value] : d.Keys) {
    PcKey named;
    if (!KeyOfCapability(capability, named)) continue;
    ++f.Keys;
    // Bytes as the terminal sends them: terminfo keeps a NUL as 80h.
    std::string sent = value;
    std::replace(sent.begin(), sent.end(), '\x80', '\0');
    std::vector<PcKey> whole = Read(table, {sent});
    for (std::size_t cut = 1; cut < sent.size(); ++cut) {
      ++f.Splits;
      if (Read(table, {sent.substr(0, cut), sent.substr(cut)}) != whole)
        f.Fail(name, capability + " split at " + std::to_string(cut));
    }
    // What curses makes of the string: the key whose capability it is for, or none.
    // Its look-up by string cannot take a NUL: such strings are read as the terminal sends them.
    int code = value.find('\x80') == std::string::npos ? key_defined(value.c_str()) : cursesReads(sent);
    std::string theirs;
    if (code > 0) {
      const char* keyName = keyname(code);
      std::string named_ = keyName ? keyName : "";
      auto standard = CapabilityOfKeyName.find(named_);
      theirs = standard != CapabilityOfKeyName.end() ? standard->second
               : named_.starts_with("KEY_F(")        ? "kf" + named_.substr(6, named_.size() - 7)
                                                     : named_;
    }
    PcKey expected{};
    bool read = !theirs.empty() && KeyOfCapability(theirs, expected);
    std::vector<PcKey> want =
        read && (expected.Value != 0 || expected.Extended) ? std::vector<PcKey>{expected} : std::vector<PcKey>{};
    if (whole == want) continue;
    // The chosen differences, each for its reason. Names that share the string, and a shorter key string it
    // begins with, in the reader's order.
    std::vector<PcKey> first, prefix;
    for (const auto& [other, otherValue] : d.Keys) {
      PcKey key;
      if (!KeyOfCapability(other, key)) continue;
      if (otherValue == value && first.empty()) first = {key};
      if (otherValue.size() < value.size() && value.starts_with(otherValue) && prefix.empty()) prefix = {key};
    }
    if (KeypadString(sent) && whole.size() == 1 && !whole[0].Extended)
      f.Differ("the keypad's own strings type its characters (vt100's kf5-kf10, the corners ka1-kc3): a field wants digits");
    else if (!prefix.empty() && whole.size() > 1 && std::vector<PcKey>{whole[0]} == prefix)
      f.Differ("a key string that begins with another (att4418's Enter ESC [) is read as that one and the rest");
    else if (whole == first && whole != std::vector<PcKey>{named})
      f.Differ("a string two names share keeps the first name in the reader's order; curses another");
    else if (code <= 0)
      f.Differ("curses reaches no key for this string (another begins with it, or it is named twice)");
    else if (!read)
      f.Differ("curses gives the string to a name the reader does not take (kf13 and up, kmous ...)");
    else if (whole == first)
      f.Differ("a string two names share keeps the first name in the reader's order; curses another");
    else
      f.Fail(name, capability + " " + Shown(value) + " read as another key than curses' " + theirs + ":" + Keys(whole) +
                       " against" + Keys(want));
  }
  delscreen(screen);
  std::fclose(out);
  std::fclose(in);
  close(pipeEnds[1]);
}

TEST(TerminfoDatabase, EveryEntryReadsExpandsAndDecodesAsTerminfoDoes) {
  std::vector<std::string> names = EntryNames();
  ASSERT_GT(names.size(), 1000u) << "the whole terminfo database is wanted: apt-get install ncurses-term";
  Figures f;
  std::vector<int> grid(std::begin(Grid), std::end(Grid));
  for (const std::string& name : names) {
    ++f.Entries;
    TerminalDescription d;
    std::string problem;
    bool loaded = LoadTerminalDescription(name.c_str(), STDOUT_FILENO, d, problem);
    // terminfo's own reading of the same entry, to compare with.
    int found = 0;
    if (setupterm(name.c_str(), STDOUT_FILENO, &found) != 0) {
      ++f.Refused[found == 1 ? "printing terminals (hc)" : "generic types (gn), which terminfo's library refuses"];
      if (loaded) f.Fail(name, "read although terminfo refuses it");
      if (cur_term != nullptr) del_curterm(cur_term);
      continue;
    }
    std::string cup = Stripped("cup");
    if (!loaded) {
      const char* reason = cup.empty()                        ? "no cursor addressing (cup)"
                           : !parameterized::NumbersOnly(cup) ? "cursor addressing that takes strings"
                           : !parameterized::Usable(cup)      ? "cursor addressing longer than an expansion may run"
                                                              : nullptr;
      if (reason == nullptr) f.Fail(name, "refused: " + problem);
      ++f.Refused[reason ? reason : "?"];
      del_curterm(cur_term);
      continue;
    }
    ++f.Loaded;
    CompareTable(name, d, f);
    CompareExpansions(name, "cup", d.CursorAddress, grid, grid, f);
    std::vector<int> counts, colours(16), styles{0, 1, 2, 3, 4, 5, 6}, sync{1, 2}, none{0};
    for (int n = 1; n <= 100; ++n) counts.push_back(n);
    for (int c = 0; c < 16; ++c) colours[static_cast<std::size_t>(c)] = d.Colours > 256 ? Vga[c] : c;
    for (int c = 16; c < 256; ++c) colours.push_back(c);
    CompareExpansions(name, "cuf", d.CursorRight, counts, none, f);
    CompareExpansions(name, "ech", d.EraseCharacters, counts, none, f);
    CompareExpansions(name, "setaf", d.Foreground, colours, none, f);
    CompareExpansions(name, "setab", d.Background, colours, none, f);
    CompareExpansions(name, "Ss", d.CursorStyle, styles, none, f);
    CompareExpansions(name, "Sync", d.Synchronize, sync, none, f);
    del_curterm(cur_term);
    CompareKeys(name, d, f);
  }
  std::printf("entries %d: read %d; refused", f.Entries, f.Loaded);
  for (const auto& [reason, n] : f.Refused) std::printf(" | %s: %d", reason.c_str(), n);
  std::printf("\ncapabilities compared %ld, expansions %ld, key strings %ld (and %ld splits of them)\n", f.Capabilities,
              f.Expansions, f.Keys, f.Splits);
  for (const auto& [cause, n] : f.Differences) std::printf("  chosen difference, %d: %s\n", n, cause.c_str());
  for (const std::string& u : f.Unexplained) ADD_FAILURE() << u;
}

}  // namespace
