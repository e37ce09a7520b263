// Packs the anthology into the stored layout: 128 expansion strings chosen by their real gain,
// each line parsed optimally against them, and both volumes with their index records.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "store/generator/anthology.h"
#include "store/store_format.h"

using ExpansionList = std::vector<std::string>;

// Chooses up to 128 expansion strings (2 to 5 characters of 20h-7Eh) for the given lines: a greedy
// choice by exact gain, then a swap search bounded by a number of passes, so the same lines always give
// the same table.
ExpansionList ChooseExpansions(const std::vector<std::string>& lines, std::size_t capacity = store_format::ExpansionCount);

// The leading blanks and slashes of a heading, which the decoder skips and so must find as plain bytes.
std::size_t LiteralPrefix(const std::string& heading);

// Turns lines into stored bytes: the fewest bytes that decode to each line with the given expansions.
class LineEncoder {
 public:
  explicit LineEncoder(const ExpansionList& expansions);
  // keepLiteral leading bytes are never coded (a heading's leading blanks, which the decoder must see as blanks).
  std::string Encode(const std::string& line, std::size_t keepLiteral = 0) const;

 private:
  const ExpansionList& expansions_;
  std::unordered_map<std::string, int> index_;
};

struct PackedVolume {
  std::array<uint8_t, store_format::IndexSlotSize> Index{};
  std::vector<uint8_t> Text;   // through the final CR, then the zero padding
  std::size_t RawSize = 0;     // the same layout with every line stored literally
  std::size_t PackedSize = 0;  // through the final CR
  int Entries = 0;
  int Categories = 0;
};

// A volume holds whole categories, in order.
PackedVolume PackVolume(const std::vector<SourceCategory>& categories, const ExpansionList& expansions);

// Whether the index record can hold the volume: 16-bit offsets, 300 entries, 20 categories.
bool FitsStore(const PackedVolume& volume);

std::array<uint8_t, store_format::ExpansionCount * store_format::ExpansionSize> ExpansionTableBytes(
    const ExpansionList& expansions);

// The generated C++ source that holds both volumes and the expansion table.
std::string StoreSource(const PackedVolume& first, const PackedVolume& second, const ExpansionList& expansions);
