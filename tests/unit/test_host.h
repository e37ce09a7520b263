// The test host: feeds keys from a script, keeps a virtual clock, records every presented
// frame and what reached the printer. When the script runs out while the program waits for a key,
// or the program ends, the run stops by throwing, so a test can look at the PC afterwards.
// Beside it the pieces every test shares: keys by name, Typed text, the bottom bar, a machine (TestMachine)
// and a machine already browsing (Browsing).
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "browser/program.h"
#include "platform/host.h"
#include "platform/pc.h"

struct ScriptEnded {};
struct ProgramEnded {
  int ExitCode;
  std::string Message;
};

// A keystroke of a script: a character, or a scan code with Extended set; Pasted for a character of pasted text.
struct Key {
  uint8_t Value;
  bool Extended = false;
  bool Pasted = false;
};

namespace key {
inline Key Ch(char c) { return {static_cast<uint8_t>(c)}; }
inline Key Ext(uint8_t scan) { return {scan, true}; }
inline const Key Enter{0x0D}, Esc{0x1B}, Backspace{0x08}, Space{0x20};
inline const Key Home{0x47, true}, Up{0x48, true}, PgUp{0x49, true}, Left{0x4B, true}, Right{0x4D, true}, End{0x4F, true},
    Down{0x50, true}, PgDn{0x51, true}, Ins{0x52, true}, Del{0x53, true};
}  // namespace key

class RecordingPrinter : public Printer {
 public:
  uint8_t StatusByte = 0x90;
  std::string Received;
  int Jobs = 0;
  uint8_t Status() override { return StatusByte; }
  bool Write(std::string_view bytes) override {
    Received.append(bytes);
    return true;
  }
  void EndJob() override { ++Jobs; }
};

class TestHost : public Host {
 public:
  std::deque<Key> Script;
  std::vector<TextPage> Frames;
  unsigned long Clock = 0;  // virtual milliseconds
  // Virtual milliseconds that each look for input without waiting takes: a slow machine, say.
  unsigned long PollCost = 0;
  // The clock when each frame was presented, beside Frames.
  std::vector<unsigned long> FrameTimes;
  std::vector<unsigned> Pauses;
  int Waits = 0;
  // Keys that arrive only when the program next checks for input without waiting.
  std::deque<Key> Typeahead;
  // The printer behind the port: a recording one, unless another is set.
  RecordingPrinter Recording;
  Printer* OtherPrinter = nullptr;

  void Type(std::initializer_list<Key> keys) { Script.insert(Script.end(), keys); }
  void Type(std::string_view text) {
    for (char c : text) Script.push_back(key::Ch(c));
  }
  // Text pasted: it arrives as one, at the next wait.
  void Paste(std::string_view text) {
    for (char c : text) Script.push_back(Key{static_cast<uint8_t>(c), false, true});
  }

  void Present(const TextPage& page, const CursorView& cursor) override {
    Frames.push_back(page);
    FrameTimes.push_back(Clock);
    LastPage = page;
    LastCursor = cursor;
  }
  void WaitForInput(KeyQueue& keys) override {
    ++Waits;
    Shots.push_back({LastPage, LastCursor});
    if (Script.empty()) throw ScriptEnded{};
    bool pasted = Script.front().Pasted;
    do {
      Push(keys, Script.front());
      Script.pop_front();
    } while (pasted && !Script.empty() && Script.front().Pasted);
  }
  void PollInput(KeyQueue& keys) override {
    Clock += PollCost;
    if (Typeahead.empty()) return;
    Push(keys, Typeahead.front());
    Typeahead.pop_front();
  }
  void Pause(unsigned milliseconds) override {
    Pauses.push_back(milliseconds);
    Clock += milliseconds;
  }
  uint64_t Milliseconds() override { return Clock; }
  // Another program at work on the same file, before and after each write of a line (counted from 0).
  std::function<void(int)> BeforeWrite, AfterWrite;
  // What the files can still take, when set: a write past it takes what fits and fails, as on a full disk.
  std::optional<std::size_t> WriteRoom;
  // Plain writes: no test's file keeps a write waiting.
  std::size_t WriteAll(int descriptor, std::string_view bytes) override {
    int call = writes_++;
    if (BeforeWrite) BeforeWrite(call);
    std::size_t wanted = WriteRoom ? std::min(bytes.size(), *WriteRoom) : bytes.size();
    std::size_t done = 0;
    while (done < wanted) {
      ssize_t n = ::write(descriptor, bytes.data() + done, wanted - done);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      done += static_cast<std::size_t>(n);
    }
    if (WriteRoom) *WriteRoom -= done;
    if (AfterWrite) AfterWrite(call);
    return done;
  }
  Printer& LinePrinter() override { return OtherPrinter ? *OtherPrinter : Recording; }
  [[noreturn]] void Terminate(int exitCode, std::string_view message) override {
    throw ProgramEnded{exitCode, std::string(message)};
  }

  // What the screen showed each time the program waited for a key: Shots[k] while the k-th key
  // of the run (from 0) was awaited, and one more when the script had run out.
  struct Shot {
    TextPage Page;
    CursorView Cursor;
    std::string Row(int row) const {
      std::string text;
      for (int column = 1; column <= 80; ++column) text += static_cast<char>(Page.CharAt(column, row));
      return text;
    }
  };
  std::vector<Shot> Shots;
  TextPage LastPage;
  CursorView LastCursor;

 private:
  int writes_ = 0;
  static void Push(KeyQueue& keys, Key k) {
    if (k.Pasted)
      keys.PushPasted(k.Value);
    else if (k.Extended)
      keys.PushExtended(k.Value);
    else
      keys.PushChar(k.Value);
  }
};

// What a script types for text, then the keys after it.
inline std::vector<Key> Typed(std::string_view text, std::initializer_list<Key> after = {}) {
  std::vector<Key> keys;
  for (char c : text) keys.push_back(key::Ch(c));
  keys.insert(keys.end(), after);
  return keys;
}

// The entry view's bottom bar after the entry number and the arrows.
inline const std::string BottomCommands = "Home/End, <F>ind, <R>epeat, <G>o to, <P>rint, <T>o file, <Q>uit ";
// The whole bottom bar while entry n is shown.
inline std::string BottomBar(uint16_t entry) {
  std::string number = std::to_string(entry);
  return " Num: " + number + std::string(4 - number.size(), ' ') + " \x18/\x19, " + BottomCommands;
}

// A fresh PC on the test host with a program on it.
struct TestMachine {
  explicit TestMachine(const DisplayProfile& profile = profiles::Vga(), const StoreData& data = BuiltInStore())
      : pc(host, profile), program(pc, data) {}

  // Start order and Startup; the menu at start is left with Esc unless keys say otherwise.
  void Start() { program.Start(); }

  // Runs the browser from Startup through the command loop with the given keys.
  // Returns the exit code when the program ended, -1 when the script ran out first.
  int RunProgram() {
    try {
      program.Run();
    } catch (const ScriptEnded&) {
      return -1;
    } catch (const ProgramEnded& end) {
      EndMessage = end.Message;
      return end.ExitCode;
    }
  }

  // The start order and Startup, the start-up menu closed with Esc, then entry n shown; the script is empty again.
  void StartBrowsing(uint16_t entry = 1) {
    host.Type({key::Esc});
    Start();
    if (!Run([&] { program.browser.Startup(); })) ADD_FAILURE() << "Startup waited for more than the Esc";
    if (entry == 1) return;
    program.browser.CurrentEntry = entry;
    program.store.LoadEntry(entry);
    program.browser.DrawEntry();
  }

  // Runs one routine until it returns; false when the script ran out first.
  template <typename F>
  bool Run(F routine) {
    try {
      routine();
      return true;
    } catch (const ScriptEnded&) {
      return false;
    }
  }

  // The page as 25 rows of text.
  std::vector<std::string> Rows() const {
    std::vector<std::string> rows;
    for (int row = 1; row <= 25; ++row) rows.push_back(Row(row));
    return rows;
  }

  // Row r of the page as text (code page 437 bytes).
  std::string Row(int row) const {
    std::string text;
    for (int column = 1; column <= 80; ++column) text += static_cast<char>(pc.Page().CharAt(column, row));
    return text;
  }
  std::string Text(int column, int row, int length) const { return Row(row).substr(column - 1, length); }
  uint8_t Attr(int column, int row) const { return pc.Page().AttrAt(column, row); }

  TestHost host;
  RecordingPrinter& printer = host.Recording;
  Pc pc;
  Program program;
  std::string EndMessage;
};

// A machine past Startup (the start-up menu closed by Esc) showing an entry, with the script empty.
struct Browsing : TestMachine {
  explicit Browsing(uint16_t entry = 1, const DisplayProfile& profile = profiles::Vga(), const StoreData& data = BuiltInStore())
      : TestMachine(profile, data) {
    StartBrowsing(entry);
  }
  // Runs the command loop on keys; true when it ended with Q, false when the keys ran out.
  bool Loop(std::initializer_list<Key> keys) {
    host.Type(keys);
    return Run([&] { browser.CommandLoop(); });
  }
  // Whether any presented frame showed text at (column, row).
  bool Showed(std::string_view text, int column, int row) const {
    for (const TextPage& page : host.Frames) {
      std::string shown;
      for (std::size_t i = 0; i < text.size(); ++i) shown += static_cast<char>(page.CharAt(column + static_cast<int>(i), row));
      if (shown == text) return true;
    }
    return false;
  }
  Browser& browser = program.browser;
};
