// Expansion choice: greedy by gain against the current optimal parse, recounted after every choice.
#include "store/generator/packer.h"

#include <algorithm>
#include <cstdio>
#include <limits>
#include <sstream>
#include <unordered_map>

namespace {

bool Codeable(char c) { return c >= 0x20 && c <= 0x7E && c != '~' && c != '}'; }

// Cheapest encoding from every position of text to its end; a position may use one of the expansions.
struct Parse {
  std::vector<int> Cost;    // Cost[i]: bytes needed for text[i..]
  std::vector<int> Choice;  // Choice[i]: expansion index taken at i, or -1 for a literal byte
};

using ExpansionIndex = std::unordered_map<std::string, int>;

Parse ParseOptimally(const std::string& text, const ExpansionIndex& index, std::size_t keepLiteral) {
  std::size_t n = text.size();
  Parse parse{std::vector<int>(n + 1, 0), std::vector<int>(n + 1, -1)};
  for (std::size_t i = n; i-- > 0;) {
    parse.Cost[i] = 1 + parse.Cost[i + 1];
    if (i < keepLiteral) continue;
    for (std::size_t length = 2; length <= store_format::MaxExpansionLength && i + length <= n; ++length) {
      auto it = index.find(text.substr(i, length));
      if (it == index.end()) continue;
      int cost = 1 + parse.Cost[i + length];
      if (cost < parse.Cost[i]) {
        parse.Cost[i] = cost;
        parse.Choice[i] = it->second;
      }
    }
  }
  return parse;
}

ExpansionIndex IndexOf(const ExpansionList& expansions) {
  ExpansionIndex index;
  for (std::size_t k = 0; k < expansions.size(); ++k) index.emplace(expansions[k], static_cast<int>(k));
  return index;
}

}  // namespace

ExpansionList ChooseExpansions(const std::vector<std::string>& lines) {
  // All lines in one buffer; a 0 byte between runs that a code may not cross (line ends, TABs).
  std::string text;
  for (const auto& line : lines) {
    for (char c : line) text += Codeable(c) ? c : '\0';
    text += '\0';
  }
  const std::size_t n = text.size();
  constexpr std::size_t Lengths = store_format::MaxExpansionLength - 1;

  // Every substring of 2 to 5 characters gets a candidate number, in the order it first occurs.
  std::unordered_map<std::string, int> ids;
  std::vector<std::string> candidates;
  std::vector<int> at(n * Lengths, -1);
  for (std::size_t i = 0; i < n; ++i) {
    for (std::size_t length = 2; length <= store_format::MaxExpansionLength && i + length <= n; ++length) {
      if (text[i + length - 1] == '\0') break;
      if (text[i] == '\0') break;
      std::string s = text.substr(i, length);
      auto [it, added] = ids.emplace(s, static_cast<int>(candidates.size()));
      if (added) candidates.push_back(s);
      at[i * Lengths + length - 2] = it->second;
    }
  }

  ExpansionList chosen;
  std::vector<char> taken(candidates.size(), 0);
  std::vector<long> gain(candidates.size());
  std::vector<std::size_t> lastEnd(candidates.size());
  std::vector<int> cost(n + 1);
  while (chosen.size() < store_format::ExpansionCount) {
    // Suffix costs of the optimal parse with the expansions chosen so far.
    cost[n] = 0;
    for (std::size_t i = n; i-- > 0;) {
      if (text[i] == '\0') {
        cost[i] = cost[i + 1];
        continue;
      }
      cost[i] = 1 + cost[i + 1];
      for (std::size_t length = 2; length <= store_format::MaxExpansionLength; ++length) {
        int id = at[i * Lengths + length - 2];
        if (id < 0) break;
        if (taken[id]) cost[i] = std::min(cost[i], 1 + cost[i + length]);
      }
    }
    // What each candidate would save at its non-overlapping occurrences, measured against that parse.
    std::fill(gain.begin(), gain.end(), 0);
    std::fill(lastEnd.begin(), lastEnd.end(), 0);
    for (std::size_t i = 0; i < n; ++i) {
      for (std::size_t length = 2; length <= store_format::MaxExpansionLength; ++length) {
        int id = at[i * Lengths + length - 2];
        if (id < 0) break;
        if (taken[id] || i < lastEnd[id]) continue;
        int saving = cost[i] - cost[i + length] - 1;
        if (saving > 0) {
          gain[id] += saving;
          lastEnd[id] = i + length;
        }
      }
    }
    int best = -1;
    for (std::size_t id = 0; id < candidates.size(); ++id)
      if (!taken[id] && gain[id] > 0 && (best < 0 || gain[id] > gain[best])) best = static_cast<int>(id);
    if (best < 0) break;
    taken[best] = 1;
    chosen.push_back(candidates[best]);
  }
  return chosen;
}

LineEncoder::LineEncoder(const ExpansionList& expansions) : expansions_(expansions), index_(IndexOf(expansions)) {}

std::string LineEncoder::Encode(const std::string& line, std::size_t keepLiteral) const {
  // Runs between TABs are parsed on their own; a TAB is stored as itself.
  std::string out;
  std::size_t start = 0;
  while (start <= line.size()) {
    std::size_t end = line.find('\t', start);
    if (end == std::string::npos) end = line.size();
    std::string run = line.substr(start, end - start);
    std::size_t literal = keepLiteral > start ? std::min(keepLiteral - start, run.size()) : 0;
    Parse parse = ParseOptimally(run, index_, literal);
    for (std::size_t i = 0; i < run.size();) {
      int k = parse.Choice[i];
      if (k < 0) {
        out += run[i++];
      } else {
        out += static_cast<char>(store_format::FirstCode + k);
        i += expansions_[k].size();
      }
    }
    if (end == line.size()) break;
    out += '\t';
    start = end + 1;
  }
  return out;
}

PackedVolume PackVolume(const std::vector<SourceCategory>& categories, const ExpansionList& expansions) {
  PackedVolume volume;
  LineEncoder encoder(expansions);
  std::vector<uint16_t> offsets, categoryStarts;
  std::string text;
  for (const auto& category : categories) {
    categoryStarts.push_back(static_cast<uint16_t>(volume.Entries + 1));
    for (std::size_t e = 0; e < category.Entries.size(); ++e) {
      const auto& entry = category.Entries[e];
      offsets.push_back(static_cast<uint16_t>(text.size()));
      if (volume.Entries > 0) {
        text += static_cast<char>(store_format::CR);
        volume.RawSize += 1;
      }
      if (e == 0) {
        text += static_cast<char>(store_format::CategoryMarker);
        text += static_cast<char>(store_format::CR);
        volume.RawSize += 2;
      }
      for (std::size_t i = 0; i < entry.Lines.size(); ++i) {
        const std::string& line = entry.Lines[i];
        std::size_t keep = i == 0 ? line.find_first_not_of(" /") : 0;
        text += encoder.Encode(line, keep == std::string::npos ? line.size() : keep);
        text += static_cast<char>(store_format::CR);
        volume.RawSize += line.size() + 1;
      }
      text += static_cast<char>(store_format::Terminator);
      volume.RawSize += 1;
      ++volume.Entries;
    }
  }
  text += static_cast<char>(store_format::CR);
  volume.RawSize += 1;
  volume.PackedSize = text.size();
  volume.Text.assign(text.begin(), text.end());
  volume.Text.insert(volume.Text.end(), store_format::TextPadding, 0);

  auto& index = volume.Index;
  auto putWord = [&index](std::size_t at, uint16_t value) {
    index[at] = static_cast<uint8_t>(value & 0xFF);
    index[at + 1] = static_cast<uint8_t>(value >> 8);
  };
  putWord(0, static_cast<uint16_t>(volume.Entries));
  for (std::size_t i = 1; i <= store_format::MaxVolumeEntries; ++i)
    putWord(2 * i, i <= offsets.size() ? offsets[i - 1] : 0x2020);
  index[store_format::CategoryCountOffset] = static_cast<uint8_t>(categoryStarts.size());
  for (std::size_t j = 1; j <= store_format::MaxVolumeCategories; ++j)
    putWord(601 + 2 * j, j <= categoryStarts.size() ? categoryStarts[j - 1] : 0x2020);
  return volume;
}

std::array<uint8_t, store_format::ExpansionCount * store_format::ExpansionSize> ExpansionTableBytes(const ExpansionList& expansions) {
  std::array<uint8_t, store_format::ExpansionCount * store_format::ExpansionSize> table{};
  for (std::size_t k = 0; k < expansions.size() && k < store_format::ExpansionCount; ++k) {
    uint8_t* entry = &table[k * store_format::ExpansionSize];
    entry[0] = static_cast<uint8_t>(expansions[k].size());
    std::copy(expansions[k].begin(), expansions[k].end(), entry + 1);
  }
  return table;
}

namespace {

void WriteBytes(std::ostringstream& out, const char* name, const uint8_t* bytes, std::size_t size) {
  out << "const uint8_t " << name << "[" << size << "] = {";
  for (std::size_t i = 0; i < size; ++i) {
    if (i % 20 == 0) out << "\n   ";
    out << ' ' << static_cast<int>(bytes[i]) << ',';
  }
  out << "\n};\n\n";
}

}  // namespace

std::string StoreSource(const PackedVolume& first, const PackedVolume& second, const ExpansionList& expansions) {
  std::ostringstream out;
  out << "// The anthology in its stored layout, written by the store generator. Do not edit.\n";
  out << "#include \"store/store_format.h\"\n\nnamespace {\n\n";
  WriteBytes(out, "Index1", first.Index.data(), first.Index.size());
  WriteBytes(out, "Text1", first.Text.data(), first.Text.size());
  WriteBytes(out, "Index2", second.Index.data(), second.Index.size());
  WriteBytes(out, "Text2", second.Text.data(), second.Text.size());
  auto table = ExpansionTableBytes(expansions);
  WriteBytes(out, "Expansions", table.data(), table.size());
  out << "const StoreData Store{{StoreVolume{Index1, Text1}, StoreVolume{Index2, Text2}}, Expansions};\n\n";
  out << "}  // namespace\n\nconst StoreData& BuiltInStore() { return Store; }\n";
  return out.str();
}
