// The state file kept for --resume, on real files in a scratch folder: where it lives, what reads as an
// entry, and writes that fail leaving the old file whole and nothing else behind.
#include "host/state_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// A scratch folder, removed with everything in it.
struct Scratch {
  Scratch() {
    std::string pattern = (fs::temp_directory_path() / "cordalune-state-XXXXXX").string();
    // mkdtemp writes the folder's real name over the X's, so it needs the string's own writable
    // buffer. It makes the folder with mode 0700, which would shut out the child that AsAUser runs
    // under another user id.
    path = ::mkdtemp(pattern.data());
    // Open to every user, so that only the permissions a test sets stand in the way.
    fs::permissions(path, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec | fs::perms::others_read |
                              fs::perms::others_exec);
  }
  // The overloads taking an error_code report failure without throwing, so a failed clean-up
  // cannot throw out of the destructor.
  ~Scratch() {
    std::error_code ignored;
    fs::permissions(path, fs::perms::owner_all, ignored);
    fs::remove_all(path, ignored);
  }
  // Only names the path and creates nothing, so a test may put a file, a folder or a FIFO there,
  // or leave it missing.
  std::string File() const { return (path / "cordalune" / "last-entry").string(); }
  // Opening truncates, so each call replaces the text before it, and the unnamed stream closes at
  // the end of the statement, before a test reads the file.
  void Write(const std::string& text) const {
    fs::create_directories(path / "cordalune");
    std::ofstream(File(), std::ios::binary) << text;
  }
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(path / "cordalune")) names.push_back(e.path().filename().string());
    return names;
  }
  fs::path path;
};

// Reads the raw bytes without the code under test. A file that cannot be opened gives an empty
// string.
std::string Contents(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// What body returns in a child process that has given up root's right to ignore permissions (where the tests
// run as root) and so meets them as a user does.
bool AsAUser(const std::function<bool()>& body) {
  // The child leaves through _exit, which runs no destructors, so its copy of Scratch does not
  // delete the folder the parent still uses.
  pid_t child = ::fork();
  if (child == 0) {
    // The group goes first, because after setuid the process would no longer have the right to
    // change it.
    if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(2);
    ::_exit(body() ? 0 : 1);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  // A child killed by a signal, or one that could not give up root (exit code 2), counts as false,
  // so neither passes for success.
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

TEST(StateFile, LivesUnderTheStateHomeOrTheUsersOwn) {
  struct Case {
    const char *stateHome, *home, *path;
  };
  // An empty or relative value counts as unset. With no absolute path in either variable the
  // result is empty, which the read and write calls take as no place for the file.
  const Case cases[] = {
      {"/s", "/h", "/s/cordalune/last-entry"},
      {"/s/", "/h", "/s/cordalune/last-entry"},
      {nullptr, "/h", "/h/.local/state/cordalune/last-entry"},
      {"", "/h/", "/h/.local/state/cordalune/last-entry"},
      {"relative/state", "/h", "/h/.local/state/cordalune/last-entry"},  // a relative one is to be ignored
      {nullptr, "/", "/.local/state/cordalune/last-entry"},
      {nullptr, nullptr, ""},
      {nullptr, "", ""},
      {"", "home", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.stateHome ? c.stateHome : "(unset)") + " " + (c.home ? c.home : "(unset)"));
    EXPECT_EQ(state_file::LastEntryPath(c.stateHome, c.home), c.path);
  }
}

TEST(StateFile, OnlyANumberInRangeOnALineOfItsOwnReadsAsAnEntry) {
  struct Case {
    std::string text;
    uint16_t entry;
  };
  // Zero stands for no entry. The last long number is 2^64 + 57, so a parser that wrapped at 64
  // bits would wrongly give 57.
  const Case cases[] = {
      {"57\n", 57},
      {"1\n", 1},
      {"312\n", 312},
      {"0057\n", 57},
      {"57", 0},
      {"", 0},
      {"\n", 0},
      {"0\n", 0},
      {"313\n", 0},
      {"-1\n", 0},
      {" 57\n", 0},
      {"57 \n", 0},
      {"57\n58\n", 0},
      {"$39\n", 0},
      {"5x\n", 0},
      {"4294967353\n", 0},  // 57 more than 32 bits hold
      {"18446744073709551673\n", 0},
      {std::string("5\0\n", 3), 0},
      {std::string(4096, '7') + "\n", 0},
  };
  Scratch scratch;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text.substr(0, 24));
    scratch.Write(c.text);
    EXPECT_EQ(state_file::ReadLastEntry(scratch.File(), 312), c.entry);
  }
}

TEST(StateFile, WhatIsNoPlainReadableFileReadsAsNone) {
  Scratch scratch;
  EXPECT_EQ(state_file::ReadLastEntry(scratch.File(), 312), 0) << "missing";
  EXPECT_EQ(state_file::ReadLastEntry("", 312), 0) << "no place for it";
  fs::create_directories(scratch.File());
  EXPECT_EQ(state_file::ReadLastEntry(scratch.File(), 312), 0) << "a folder in its place";
  fs::remove(scratch.File());
  // A plain open of a FIFO for reading blocks until a writer comes, and none does here, so a
  // blocking read would hang the test.
  ASSERT_EQ(::mkfifo(scratch.File().c_str(), 0600), 0);
  EXPECT_EQ(state_file::ReadLastEntry(scratch.File(), 312), 0) << "a FIFO, which must not hold up the start";
  fs::remove(scratch.File());
  scratch.Write("57\n");
  // The text is a valid 57, so only the refused permission can make the result 0.
  fs::permissions(scratch.File(), fs::perms::none);
  EXPECT_TRUE(AsAUser([&] { return state_file::ReadLastEntry(scratch.File(), 312) == 0; })) << "unreadable";
}

TEST(StateFile, KeptWholeAndAloneMakingItsFolders) {
  Scratch scratch;
  std::string deep = (scratch.path / "a" / "b" / "cordalune" / "last-entry").string();
  ASSERT_TRUE(state_file::KeepLastEntry(deep, 57));
  EXPECT_EQ(Contents(deep), "57\n");
  // The mask leaves just the nine permission bits, so a new parent folder must be open to its
  // owner alone.
  EXPECT_EQ(fs::status(scratch.path / "a").permissions() & fs::perms::all, fs::perms::owner_all);
  ASSERT_TRUE(state_file::KeepLastEntry(scratch.File(), 12));
  ASSERT_TRUE(state_file::KeepLastEntry(scratch.File(), 311));
  EXPECT_EQ(state_file::ReadLastEntry(scratch.File(), 312), 311);
  EXPECT_EQ(scratch.Names(), std::vector<std::string>{"last-entry"}) << "no temporary file left";
}

TEST(StateFile, AWriteThatFailsLeavesTheOldFileAndNothingElse) {
  {
    SCOPED_TRACE("a folder in its place");
    Scratch scratch;
    fs::create_directories(scratch.File());
    EXPECT_FALSE(state_file::KeepLastEntry(scratch.File(), 57));
    EXPECT_TRUE(fs::is_directory(scratch.File()));
    EXPECT_EQ(scratch.Names(), std::vector<std::string>{"last-entry"});
  }
  {
    SCOPED_TRACE("a file where its folder would be");
    Scratch scratch;
    std::ofstream((scratch.path / "cordalune").string()) << "x";
    EXPECT_FALSE(state_file::KeepLastEntry(scratch.File(), 57));
    EXPECT_EQ(Contents((scratch.path / "cordalune").string()), "x");
  }
  {
    SCOPED_TRACE("a folder that cannot be written");
    Scratch scratch;
    scratch.Write("12\n");
    fs::permissions(scratch.path / "cordalune",
                    fs::perms::all & ~(fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write));
    EXPECT_TRUE(AsAUser([&] { return !state_file::KeepLastEntry(scratch.File(), 57); }));
    // Removing a file needs write permission on its folder, and the destructor restores only the
    // top one.
    fs::permissions(scratch.path / "cordalune", fs::perms::owner_all);
    EXPECT_EQ(Contents(scratch.File()), "12\n");
    EXPECT_EQ(scratch.Names(), std::vector<std::string>{"last-entry"});
  }
  {
    SCOPED_TRACE("no place for it");
    EXPECT_FALSE(state_file::KeepLastEntry("", 57));
  }
}

}  // namespace
