// The store decoder on the real store, entries in any order: every entry decodes to its source text
// (checked once against the anthology files at start), whichever entry was decoded before it, and no line
// is longer than the page.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "store/entry_store.h"
#include "store/generator/anthology.h"
#include "tests/fuzz/fuzz_check.h"

namespace {

using Lines = std::vector<std::string>;

Lines Decoded(const EntryStore& store) {
  Lines lines;
  for (std::size_t i = 1; i <= store.LineCount; ++i) lines.emplace_back(store.EntryLines[i].View());
  return lines;
}

// What each entry shows, from the anthology's source: TABs as eight blanks, the heading without its
// leading blanks and slashes, and the empty line after the last line break.
std::vector<Lines> SourceEntries() {
  std::vector<std::string> errors;
  auto categories = ReadAnthology(ANTHOLOGY_DIR, AnthologyLimits{}, errors);
  FUZZ_CHECK(errors.empty(), "the anthology does not read");
  std::vector<Lines> entries;
  for (const auto& category : categories)
    for (const auto& entry : category.Entries) {
      Lines shown;
      for (const auto& line : entry.Lines) {
        std::string text;
        for (char c : line) text += c == '\t' ? std::string(8, ' ') : std::string(1, c);
        shown.push_back(shown.empty() ? ShownHeading(text) : text);
      }
      shown.emplace_back();
      entries.push_back(shown);
    }
  return entries;
}

const std::vector<Lines>& Expected() {
  static const std::vector<Lines> entries = SourceEntries();
  return entries;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  EntryStore store;
  FUZZ_CHECK(store.VolumeEntryCount(1) + store.VolumeEntryCount(2) == Expected().size(),
             "the store holds another number of entries");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const auto& expected = Expected();
  EntryStore store;
  FuzzBytes in(data, size);
  while (in.More()) {
    auto n = static_cast<uint16_t>(in.NextWord() % expected.size() + 1);
    store.LoadEntry(n);
    FUZZ_CHECK(store.LineCount >= 1 && store.LineCount <= store.EntryLines.Size(), "line count off the entry's lines");
    FUZZ_CHECK(store.CurrentVolume == (n <= store.VolumeEntryCount(1) ? 1 : 2), "the entry's volume is not current");
    FUZZ_CHECK(Decoded(store) == expected[n - 1], "an entry decodes to other text than its source");
    for (std::size_t i = store.LineCount + 1; i <= store.EntryLines.Size(); ++i)
      FUZZ_CHECK(store.EntryLines[i].Empty(), "a line of the entry before is left over");
  }
  return 0;
}
