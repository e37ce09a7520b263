// Which category an entry is in, and which entries a category holds, from the category starts the store
// gathers (1-based, ascending, the first 1). Entry and category numbers are 1-based; the last category runs
// to the last entry.
#pragma once

#include <cstdint>

#include "store/entry_store.h"

inline constexpr uint8_t CategoryCount = 11;

struct EntryRange {
  uint16_t First = 0;
  uint16_t Last = 0;
};

// The first category k from 1 to 10 whose successor starts after the entry, else 11, as the bars find the
// caption. The search's own rule also asks that category k start at or before the entry; with ascending
// starts from 1 that holds for every entry, so the two rules are one.
inline uint8_t CategoryOf(const CategoryStartArray& starts, uint16_t entry) {
  for (uint8_t k = 1; k < CategoryCount; ++k)
    if (entry < starts[k + 1u]) return k;
  return CategoryCount;
}

inline EntryRange CategoryEntries(const CategoryStartArray& starts, uint8_t category, uint16_t entryCount) {
  uint16_t last = category < CategoryCount ? static_cast<uint16_t>(starts[category + 1u] - 1) : entryCount;
  return {starts[category], last};
}
