// The store generator, run by the build: anthology directory in, generated C++ source out.
// Fails with file, line and rule for any entry the store or the entry view could not hold.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>

#include "store/generator/anthology.h"
#include "store/generator/packer.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: store_generator ANTHOLOGY_DIR OUTPUT.cpp\n";
    return 2;
  }
  std::vector<std::string> errors;
  auto categories = ReadAnthology(argv[1], AnthologyLimits{}, errors);
  if (!errors.empty()) {
    for (const auto& error : errors) std::cerr << error << '\n';
    return 1;
  }
  std::vector<std::string> lines;
  for (const auto& category : categories)
    for (const auto& entry : category.Entries) {
      lines.push_back(entry.Lines[0].substr(LiteralPrefix(entry.Lines[0])));
      lines.insert(lines.end(), entry.Lines.begin() + 1, entry.Lines.end());
    }
  ExpansionList expansions = ChooseExpansions(lines);

  auto split = categories.begin() + FirstVolumeCategories;
  std::vector<SourceCategory> firstHalf(categories.begin(), split);
  std::vector<SourceCategory> secondHalf(split, categories.end());
  PackedVolume volumes[2] = {PackVolume(firstHalf, expansions), PackVolume(secondHalf, expansions)};
  for (int v = 0; v < 2; ++v) {
    if (!FitsStore(volumes[v])) {
      std::cerr << "volume " << v + 1 << " does not fit the store's index record\n";
      return 1;
    }
    std::printf("volume %d: %d entries, raw %zu bytes, packed %zu bytes\n", v + 1, volumes[v].Entries, volumes[v].RawSize,
                volumes[v].PackedSize);
  }
  // Written aside and renamed, so a failed run never leaves a half source that looks up to date.
  std::string temporary = std::string(argv[2]) + ".part";
  std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
  out << StoreSource(volumes[0], volumes[1], expansions);
  out.close();
  if (!out || std::rename(temporary.c_str(), argv[2]) != 0) {
    std::cerr << argv[2] << ": cannot be written\n";
    return 1;
  }
  return 0;
}
