// What the reader keeps between runs: the entry shown when it last quit, for --resume, in one small file
// under $XDG_STATE_HOME/cordalune/. Nothing here ever stops a start or reports a failure: a file that is
// missing, damaged or unreadable reads as none, and a write that fails leaves the old file as it was.
// Entry numbers are 1-based.
#pragma once

#include <cstdint>
#include <string>

namespace state_file {

// Where the last entry is kept: $XDG_STATE_HOME/cordalune/last-entry, or ~/.local/state/cordalune/last-entry
// where XDG_STATE_HOME is unset, empty or not an absolute path; empty where HOME is no absolute path either.
std::string LastEntryPath(const char* stateHome, const char* home);

// The entry kept in the file at path, or 0 where there is none in 1..entryCount.
uint16_t ReadLastEntry(const std::string& path, uint16_t entryCount);

// Keeps entry in the file at path, making its folders as needed: written to a file of its own beside it and
// renamed over it, so that the file is always whole. False where that could not be done.
bool KeepLastEntry(const std::string& path, uint16_t entry);

}  // namespace state_file
