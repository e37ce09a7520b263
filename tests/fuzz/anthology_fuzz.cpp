// The generator's checks on arbitrary anthology text: each piece of the input (split at zero bytes) is one
// category file. The checks reject or accept and never crash; what they accept is packed as the build packs
// it, and the store decoder then gives back every entry as written, in its category.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "store/entry_store.h"
#include "store/generator/anthology.h"
#include "store/generator/packer.h"
#include "tests/fuzz/fuzz_check.h"

namespace {

// Pieces past the eleventh are left unread, so the second volume gets at most six categories.
constexpr std::size_t MaxCategories = 11;
constexpr std::size_t FirstVolumeCategories = 5;  // as the build splits the anthology

// The lines the decoder should give for an entry. Each tab becomes eight spaces wherever it
// stands, with no tab stops: "a\tb" gives ten characters. Only the first line goes through
// ShownHeading, and one empty line closes the entry.
std::vector<std::string> Shown(const SourceEntry& entry) {
  std::vector<std::string> shown;
  for (const auto& line : entry.Lines) {
    std::string text;
    for (char c : line) text += c == '\t' ? std::string(8, ' ') : std::string(1, c);
    shown.push_back(shown.empty() ? ShownHeading(text) : text);
  }
  shown.emplace_back();
  return shown;
}

void CheckRoundTrip(const std::vector<SourceCategory>& categories) {
  std::vector<std::string> lines;
  for (const auto& category : categories)
    for (const auto& entry : category.Entries) lines.insert(lines.end(), entry.Lines.begin(), entry.Lines.end());
  ExpansionList expansions = ChooseExpansions(lines);
  FUZZ_CHECK(expansions.size() <= store_format::ExpansionCount, "more expansions than the table holds");
  // With three categories the split is 3 and the second volume is packed from none; with eleven it
  // is 5 and 6.
  std::size_t split = std::min(categories.size(), FirstVolumeCategories);
  PackedVolume volumes[2] = {
      PackVolume({categories.begin(), categories.begin() + static_cast<std::ptrdiff_t>(split)}, expansions),
      PackVolume({categories.begin() + static_cast<std::ptrdiff_t>(split), categories.end()}, expansions)};
  auto table = ExpansionTableBytes(expansions);
  // StoreData holds only spans, so volumes and table must stay alive and unchanged while it is
  // read.
  StoreData data{{StoreVolume{volumes[0].Index, volumes[0].Text}, StoreVolume{volumes[1].Index, volumes[1].Text}}, table};
  EntryStore store(data);

  uint16_t n = 0;
  CategoryStartArray expectedStarts;
  std::size_t category = 0;
  for (const auto& source : categories) {
    // Taken before the category's entries are counted: categories of 3 and 2 entries start at 1
    // and 4. Slot 0 stays unused, since categories count from 1.
    expectedStarts[++category] = static_cast<uint16_t>(n + 1);
    for (const auto& entry : source.Entries) {
      // Entry numbers run on from the first volume into the second.
      store.LoadEntry(++n);
      std::vector<std::string> decoded;
      for (std::size_t i = 1; i <= store.LineCount; ++i) decoded.emplace_back(store.EntryLines[i].View());
      FUZZ_CHECK(decoded == Shown(entry), "an accepted entry decodes to other text than its source");
    }
  }
  // By now n is the number of source entries over both volumes.
  FUZZ_CHECK(store.VolumeEntryCount(1) + store.VolumeEntryCount(2) == n, "the store holds another number of entries");
  CategoryStartArray starts;
  store.LoadCategoryStarts(starts);
  for (std::size_t i = 1; i <= category; ++i) FUZZ_CHECK(starts[i] == expectedStarts[i], "a category starts elsewhere");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  std::vector<std::string> errors;
  std::vector<SourceCategory> categories;
  std::string text(reinterpret_cast<const char*>(data), size);
  std::size_t start = 0;
  // With <=, a zero byte at the end still opens a last, empty piece, and empty input gives one
  // empty category.
  while (start <= text.size() && categories.size() < MaxCategories) {
    std::size_t end = text.find('\0', start);
    if (end == std::string::npos) end = text.size();
    SourceCategory category;
    category.File = "category-" + std::to_string(categories.size() + 1) + ".txt";
    category.Entries = ParseCategory(category.File, text.substr(start, end - start), errors);
    categories.push_back(category);
    start = end + 1;
  }
  CheckAnthology(categories, AnthologyLimits{0, 1 << 20, false}, errors);
  for (const auto& error : errors) FUZZ_CHECK(!error.empty(), "an empty error message");
  // One error from parsing or from CheckAnthology is enough to skip the packing.
  if (errors.empty()) CheckRoundTrip(categories);
  return 0;
}
