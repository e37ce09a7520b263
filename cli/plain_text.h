// The command line's output: entries, the category list, help and version as plain UTF-8 text.
// Entry and category numbers are 1-based; category 0 stands for the whole anthology.
#pragma once

#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <string_view>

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

std::string HelpText(const EntryStore& store);
std::string VersionText(const EntryStore& store);

template <typename Generator>
uint16_t PickEntry(EntryRange range, Generator& generator) {
  return static_cast<uint16_t>(std::uniform_int_distribution<int>(range.First, range.Last)(generator));
}

// Runs every mode but the reader: the text on out, a problem on err; gives the exit code.
int Run(const command_line::Request& request, EntryStore& store, std::FILE* out, std::FILE* err);

}  // namespace plain_text
