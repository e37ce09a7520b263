// The whole program on the test host, driven from start-up by arbitrary keystrokes, extended keys
// included. Each time it waits for a key, whatever came before: the current entry is one of the 312,
// no panel is deeper than the panel stack, the panel heap is empty whenever no panel is open, the
// cursor shown is on the page or hidden, and whatever reached the printer or a file since is the entry on
// screen as printing and saving write it. A run ends when the keys do or when the program ends, which it
// may only do with exit code 0 (Q, Esc then Y or Enter); then a second run of the same keys on a fresh
// machine must show the same screens at every wait, so nothing shown depends on what a run left behind.
// Typed file names are made relative (no '/'), and the program runs in a scratch directory emptied
// before every input; the printer is a recording port with a status the input picks.
#include <dirent.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "tests/fuzz/fuzz_check.h"
#include "tests/unit/test_host.h"

namespace {

constexpr uint16_t StoreEntries = 312;

// Every scan code the key decoder gives: F1-F12 plain and with Shift, Ctrl and Alt, the grey keys plain,
// with Ctrl and with Alt, Alt with letters, digits, '-' and '=', Shift+Tab and Ctrl+@.
std::vector<uint8_t> ScanCodes() {
  std::vector<uint8_t> codes;
  for (int c = 0x3B; c <= 0x44; ++c) codes.push_back(static_cast<uint8_t>(c));
  for (int c = 0x54; c <= 0x71; ++c) codes.push_back(static_cast<uint8_t>(c));
  for (int c = 0x85; c <= 0x8C; ++c) codes.push_back(static_cast<uint8_t>(c));
  for (int c : {0x48, 0x50, 0x4B, 0x4D, 0x47, 0x4F, 0x49, 0x51, 0x52, 0x53, 0x8D, 0x91, 0x73, 0x74, 0x77,
                0x75, 0x84, 0x76, 0x92, 0x93, 0x98, 0xA0, 0x9B, 0x9D, 0x97, 0x9F, 0x99, 0xA1, 0xA2, 0xA3})
    codes.push_back(static_cast<uint8_t>(c));
  for (int c = 0x10; c <= 0x19; ++c) codes.push_back(static_cast<uint8_t>(c));
  for (int c = 0x1E; c <= 0x26; ++c) codes.push_back(static_cast<uint8_t>(c));
  for (int c = 0x2C; c <= 0x32; ++c) codes.push_back(static_cast<uint8_t>(c));
  for (int c = 0x78; c <= 0x83; ++c) codes.push_back(static_cast<uint8_t>(c));
  codes.push_back(0x0F);
  codes.push_back(0x03);
  return codes;
}

const std::vector<uint8_t>& KnownScanCodes() {
  static const std::vector<uint8_t> codes = ScanCodes();
  return codes;
}

// Kept out of every typed name, so that files stay in the scratch directory.
Key Typed(uint8_t ch) { return key::Ch(static_cast<char>(ch == '/' ? '_' : ch)); }

// Input bytes: the first picks the display and the printer's status; then per keystroke
// 01h-7Fh that character, 80h-F7h the scan codes above in turn, F8h-FBh the next byte as a character,
// FCh the next byte as a scan code, FDh the next keystroke only when the program looks without waiting.
void Script(FuzzBytes& in, TestHost& host) {
  const auto& scans = KnownScanCodes();
  bool typeahead = false;
  while (in.More()) {
    uint8_t b = in.Next();
    Key k{};
    if (b == 0) continue;
    if (b < 0x80) {
      k = Typed(b);
    } else if (b < 0xF8) {
      k = key::Ext(scans[(b - 0x80) % scans.size()]);
    } else if (b < 0xFC) {
      uint8_t ch = in.Next();
      if (ch == 0) continue;
      k = Typed(ch);
    } else if (b == 0xFC) {
      k = key::Ext(in.Next());
    } else {
      typeahead = true;
      continue;
    }
    (typeahead ? host.Typeahead : host.Script).push_back(k);
    typeahead = false;
  }
}

// What printing or saving the entry in the store writes: two empty lines, then each line after eight blanks.
std::string OutputText(const EntryStore& store) {
  std::string text = "\r\n\r\n";
  for (int i = 1; i <= store.LineCount; ++i)
    text += "        " + std::string(store.EntryLines[static_cast<std::size_t>(i)].View()) + "\r\n";
  return text;
}

// The files of the scratch directory (the working directory while the program runs) and their contents.
std::map<std::string, std::string> ScratchFiles() {
  std::map<std::string, std::string> files;
  DIR* dir = opendir(".");
  if (dir == nullptr) return files;
  while (dirent* entry = readdir(dir)) {
    std::string name = entry->d_name;
    struct stat info {};
    if (name == "." || name == ".." || stat(name.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) continue;
    std::ifstream in(name, std::ios::binary);
    files[name] = std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }
  closedir(dir);
  return files;
}

class CheckingHost : public TestHost {
 public:
  const Program* Checked = nullptr;
  Pc* Machine = nullptr;
  // A hash of the page and cursor at each wait for a key, in order.
  std::vector<uint64_t> Screens;

  void Present(const TextPage& page, const CursorView& cursor) override {
    // Frames are not kept: a long run would hold thousands of pages.
    (void)page;
    LastCursor = cursor;
    FUZZ_CHECK(!cursor.Visible ||
                   (cursor.Column >= 1 && cursor.Column <= TextPage::Columns && cursor.Row >= 1 && cursor.Row <= TextPage::Rows),
               "the cursor is shown off the page");
  }
  void WaitForInput(KeyQueue& keys) override {
    CheckState();
    if (Script.empty()) throw ScriptEnded{};
    Key k = Script.front();
    Script.pop_front();
    if (k.Extended)
      keys.PushExtended(k.Value);
    else
      keys.PushChar(k.Value);
  }

 private:
  void CheckState() {
    const Browser& browser = Checked->browser;
    FUZZ_CHECK(browser.CurrentEntry >= 1 && browser.CurrentEntry <= StoreEntries, "the current entry is not one of the store's");
    FUZZ_CHECK(browser.EntryCount == 0 || browser.EntryCount == StoreEntries, "the entry count changed");
    FUZZ_CHECK(Checked->screen.PanelDepth <= TextScreen::MaxPanels, "more panels open than the stack holds");
    if (Checked->screen.PanelDepth == 0) FUZZ_CHECK(Machine->Heap().Used() == 0, "panel memory held with no panel open");
    FUZZ_CHECK(Machine->Page().OutsideWrites() == 0, "a write fell outside the page");
    // Printed or saved since the last wait: the entry on screen, whole, once.
    std::string text = OutputText(Checked->store);
    if (Recording.Received.size() != printed_) {
      FUZZ_CHECK(Recording.Received.substr(printed_) == text, "the printer got something else than the entry");
      printed_ = Recording.Received.size();
    }
    for (const auto& [name, contents] : ScratchFiles()) {
      std::size_t& before = saved_[name];
      if (contents.size() != before)
        FUZZ_CHECK(contents.size() > before && contents.substr(before) == text, "a file got something else than the entry");
      before = contents.size();
    }
    uint64_t hash = 14695981039346656037ull;
    for (uint8_t b : Machine->Page().Bytes()) hash = (hash ^ b) * 1099511628211ull;
    CursorView cursor = Machine->Cursor();
    for (int v : {cursor.Column, cursor.Row, static_cast<int>(cursor.Visible), static_cast<int>(cursor.StartLine)})
      hash = (hash ^ static_cast<uint64_t>(v)) * 1099511628211ull;
    Screens.push_back(hash);
  }
  std::size_t printed_ = 0;
  std::map<std::string, std::size_t> saved_;
};

struct FuzzMachine {
  FuzzMachine(const DisplayProfile& profile, uint8_t printerStatus) : pc(host, profile), program(pc) {
    printer.StatusByte = printerStatus;
    host.Checked = &program;
    host.Machine = &pc;
  }
  CheckingHost host;
  RecordingPrinter& printer = host.Recording;
  Pc pc;
  Program program;
};

std::string ScratchDirectory, WorkingDirectory;
std::vector<std::string> Arguments;
std::vector<char*> ArgumentPointers;

void EmptyScratchDirectory() {
  DIR* dir = opendir(ScratchDirectory.c_str());
  if (dir == nullptr) return;
  std::vector<std::string> names;
  while (dirent* entry = readdir(dir)) {
    std::string name = entry->d_name;
    if (name != "." && name != "..") names.push_back(ScratchDirectory + "/" + name);
  }
  closedir(dir);
  for (const auto& name : names) unlink(name.c_str());
}

void RemoveScratchDirectory() {
  EmptyScratchDirectory();
  rmdir(ScratchDirectory.c_str());
}

// The program runs in the scratch directory, the fuzzer between runs where it was started.
struct InScratchDirectory {
  InScratchDirectory() {
    EmptyScratchDirectory();  // an existing file changes what saving asks
    FUZZ_CHECK(chdir(ScratchDirectory.c_str()) == 0, "cannot enter the scratch directory");
  }
  ~InScratchDirectory() { FUZZ_CHECK(chdir(WorkingDirectory.c_str()) == 0, "cannot go back to the working directory"); }
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  std::vector<char> here(4096);
  FUZZ_CHECK(getcwd(here.data(), here.size()) != nullptr, "no working directory");
  WorkingDirectory = here.data();
  const char* tmp = getenv("TMPDIR");
  std::string pattern = std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/cordalune-fuzz-XXXXXX";
  std::vector<char> path(pattern.begin(), pattern.end());
  path.push_back('\0');
  FUZZ_CHECK(mkdtemp(path.data()) != nullptr, "no scratch directory");
  ScratchDirectory = path.data();
  atexit(RemoveScratchDirectory);
  // A crash is written while the program runs in the scratch directory: unless told otherwise, the
  // fuzzer writes it where it was started.
  bool placed = false;
  for (int i = 0; i < *argc; ++i) {
    std::string argument = (*argv)[i];
    placed |= argument.starts_with("-artifact_prefix=") || argument.starts_with("-exact_artifact_path=");
    Arguments.push_back(argument);
  }
  if (!placed) Arguments.push_back("-artifact_prefix=" + WorkingDirectory + "/");
  for (auto& argument : Arguments) ArgumentPointers.push_back(argument.data());
  ArgumentPointers.push_back(nullptr);
  *argc = static_cast<int>(Arguments.size());
  *argv = ArgumentPointers.data();
  return 0;
}

namespace {

// One run of the keys on a fresh machine in an empty scratch directory: the screens it showed.
std::vector<uint64_t> RunOnce(const uint8_t* data, std::size_t size) {
  InScratchDirectory scratch;
  FuzzBytes in(data, size);
  uint8_t setup = in.Next();
  const DisplayProfile displays[] = {profiles::Vga(), profiles::Ega(), profiles::Mcga(), profiles::Cga(), profiles::Mono()};
  // Ready, busy, out of paper, off line, I/O error, and an unusual mix of bits.
  constexpr uint8_t Statuses[8] = {0x90, 0x10, 0xB0, 0x80, 0x88, 0x00, 0x18, 0xFF};
  FuzzMachine m(displays[(setup & 0x0F) % 5], Statuses[setup >> 5]);
  Script(in, m.host);
  try {
    m.program.Start();
    m.program.browser.Startup();
    m.program.browser.CommandLoop();
    m.program.browser.Shutdown();
    m.pc.Exit(0);
  } catch (const ScriptEnded&) {
  } catch (const ProgramEnded& end) {
    FUZZ_CHECK(end.ExitCode == 0, "the program ended with an error");
  }
  return m.host.Screens;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  std::vector<uint64_t> first = RunOnce(data, size);
  FUZZ_CHECK(RunOnce(data, size) == first, "the same keys on a fresh machine showed other screens");
  return 0;
}
