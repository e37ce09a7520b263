// The command line's output: entries, the entry of the day, found entries, the titles, the category list,
// the fortune file, help and version as plain UTF-8 text.
// Entry and category numbers are 1-based; category 0 stands for the whole anthology. Days count from
// 1 January 1970, day 0.
#pragma once

#include <cstdint>
#include <cstdio>
#include <ctime>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "cli/command_line.h"
#include "store/categories.h"
#include "store/category_names.h"
#include "store/entry_store.h"

namespace plain_text {

using ::EntryRange;

command_line::AnthologySize SizeOf(const EntryStore& store);
EntryRange RangeOf(const EntryStore& store, uint8_t category);

// Code page 437 bytes as the screen shows them, in UTF-8.
std::string Utf8(std::string_view bytes);

// Entry n as the entry view shows it: the heading, then the other lines, each ending in LF.
// The empty line after the entry's last line break is no line of its own.
std::string EntryText(EntryStore& store, uint16_t n);

// One line per category: "1-48  Beauteous Love".
std::string CategoryList(const EntryStore& store);

// UTF-8 text as the code page 437 bytes it stands for; none where a character has no byte there, or the text
// is no UTF-8.
std::optional<std::string> Cp437(std::string_view utf8);

// One line per entry of the category: its number, aligned, and its heading: " 57  Rain on the Roof".
std::string TitleList(EntryStore& store, uint8_t category);
// The same lines for the entries of the category that hold text (UTF-8), as the F command finds it: the
// letters a to z in either case, each line of an entry on its own. Empty when none does.
std::string FoundList(EntryStore& store, uint8_t category, std::string_view text);

// Every entry once, in a fixed order that is the same on every machine.
std::vector<uint16_t> DayOrder(uint16_t count);
// The entry of that day among the category's: the fixed order, stepped by the day's number, so that any
// run of as many days in a row as the category has entries shows each of them once.
uint16_t EntryOfDay(const EntryStore& store, uint8_t category, int64_t day);
// The number of the day that the moment falls on, in local time.
int64_t LocalDay(std::time_t moment);

// The whole anthology as a fortune file: each entry as EntryText gives it, each followed by a line "%".
std::string FortuneText(EntryStore& store);

std::string HelpText(const EntryStore& store);
std::string VersionText(const EntryStore& store);

template <typename Generator>
uint16_t PickEntry(EntryRange range, Generator& generator) {
  return static_cast<uint16_t>(std::uniform_int_distribution<int>(range.First, range.Last)(generator));
}

// Runs every mode but the reader: the text on out, a problem on err; gives the exit code.
int Run(const command_line::Request& request, EntryStore& store, std::FILE* out, std::FILE* err);

}  // namespace plain_text
