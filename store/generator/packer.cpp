// Expansion choice: a greedy choice by exact gain against the optimal parse, then a swap search over the
// table; every line is then parsed optimally against the chosen table.
#include "store/generator/packer.h"

#include <algorithm>
#include <cstdio>
#include <limits>
#include <queue>
#include <sstream>
#include <string_view>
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

constexpr std::size_t Lengths = store_format::MaxExpansionLength - 1;  // expansions of 2 to 5 characters
constexpr int SwapPasses = 3;  // passes over the table at most; a pass without a swap ends the search

// The text to code as runs of codeable characters, each followed by one separator position, with the exact
// cost of every run under the expansions taken so far. fwd[p] is the cheapest coding of the run up to p,
// bwd[p] from p to the run's end; with both, the gain of one more expansion is exact and cheap to find.
class ChoiceModel {
 public:
  explicit ChoiceModel(const std::vector<std::string>& lines) {
    for (const auto& line : lines) {
      for (char c : line) {
        if (!Codeable(c)) {
          EndRun();
          continue;
        }
        if (runStart_.size() == runEnd_.size()) runStart_.push_back(text_.size());
        text_ += c;
        runOf_.push_back(static_cast<int>(runStart_.size()) - 1);
      }
      EndRun();
    }
    const std::size_t n = text_.size();
    at_.assign(n * Lengths, -1);
    std::unordered_map<std::string_view, int> ids;
    for (std::size_t r = 0; r < runStart_.size(); ++r)
      for (std::size_t i = runStart_[r]; i < runEnd_[r]; ++i)
        for (std::size_t length = 2; length <= store_format::MaxExpansionLength && i + length <= runEnd_[r]; ++length) {
          auto [it, added] = ids.emplace(std::string_view(text_).substr(i, length), static_cast<int>(Candidates.size()));
          if (added) Candidates.emplace_back(it->first);
          at_[i * Lengths + length - 2] = it->second;
        }
    // Every candidate's positions, ascending, in one array.
    occStart_.assign(Candidates.size() + 1, 0);
    for (int id : at_)
      if (id >= 0) ++occStart_[id + 1];
    for (std::size_t c = 0; c < Candidates.size(); ++c) occStart_[c + 1] += occStart_[c];
    occPos_.resize(occStart_.back());
    std::vector<int> fill(occStart_.begin(), occStart_.end() - 1);
    for (std::size_t i = 0; i < n; ++i)
      for (std::size_t l = 0; l < Lengths; ++l)
        if (int id = at_[i * Lengths + l]; id >= 0) occPos_[fill[id]++] = static_cast<int>(i);
    occRun_.resize(occPos_.size());
    for (std::size_t k = 0; k < occPos_.size(); ++k) occRun_[k] = runOf_[occPos_[k]];
    taken_.assign(Candidates.size(), 0);
    seen_.assign(Candidates.size(), 0);
    first_.assign(Candidates.size(), 0);
    repeated_.assign(Candidates.size(), 0);
    fwd_.assign(n + 1, 0);
    bwd_.assign(n + 1, 0);
    runCost_.assign(runStart_.size(), 0);
    for (std::size_t r = 0; r < runStart_.size(); ++r) Reparse(static_cast<int>(r));
  }

  std::vector<std::string> Candidates;       // numbered in the order they first occur
  std::vector<std::pair<int, int>> Changed;  // the runs whose cost the last Set changed, and by how much

  bool Taken(int c) const { return taken_[c]; }

  // Bytes saved by taking c as well: each run where it occurs once from fwd and bwd, others parsed again.
  long Gain(int c) {
    const int length = static_cast<int>(Candidates[c].size());
    const int* pos = occPos_.data();
    const int* run = occRun_.data();
    const int* fwd = fwd_.data();
    const int* bwd = bwd_.data();
    const int* runCost = runCost_.data();
    long gain = 0;
    for (int k = occStart_[c], end = occStart_[c + 1]; k < end;) {
      int r = run[k];
      int next = k + 1;
      while (next < end && run[next] == r) ++next;
      int cost = next == k + 1 ? fwd[pos[k]] + 1 + bwd[pos[k] + length] : CostUsing(c, r, pos[k]);
      if (cost < runCost[r]) gain += runCost[r] - cost;
      k = next;
    }
    return gain;
  }

  // The runs where c occurs, each once, ascending.
  std::vector<int> RunsOf(int c) const {
    std::vector<int> runs;
    for (int k = occStart_[c]; k < occStart_[c + 1]; ++k)
      if (runs.empty() || runs.back() != occRun_[k]) runs.push_back(occRun_[k]);
    return runs;
  }

  // Calls visit(c) for every candidate at every position of run r.
  template <class Visit>
  void CandidatesIn(int r, Visit&& visit) const {
    for (std::size_t i = runStart_[r]; i < runEnd_[r]; ++i)
      for (std::size_t l = 0; l < Lengths && at_[i * Lengths + l] >= 0; ++l) visit(at_[i * Lengths + l]);
  }

  // Calls add(c, bytes) for every candidate not taken, of those wanted, that would save bytes in run r alone.
  template <class Want, class Add>
  void GainsIn(int r, Want&& want, Add&& add) {
    const std::size_t s = runStart_[r], e = runEnd_[r];
    const int* at = at_.data();
    ++stamp_;
    found_.clear();
    for (std::size_t i = s; i < e; ++i)
      for (std::size_t l = 0; l < Lengths && at[i * Lengths + l] >= 0; ++l) {
        int c = at[i * Lengths + l];
        if (taken_[c]) continue;
        if (seen_[c] == stamp_) {
          repeated_[c] = 1;
          continue;
        }
        seen_[c] = stamp_;
        first_[c] = static_cast<int>(i);
        repeated_[c] = 0;
        found_.push_back(c);
      }
    for (int c : found_) {
      if (!want(c)) continue;
      int cost = repeated_[c] ? CostUsing(c, r, first_[c]) : fwd_[first_[c]] + 1 + bwd_[first_[c] + Candidates[c].size()];
      if (cost < runCost_[r]) add(c, runCost_[r] - cost);
    }
  }

  // Takes c into the table, or gives it back; returns how many bytes the text grows by (negative: saved).
  long Set(int c, bool take) {
    Changed.clear();
    taken_[c] = take;
    undoTaken_ = take ? -1 : c;
    undo_.clear();
    long change = 0;
    int last = -1;
    for (int k = occStart_[c]; k < occStart_[c + 1]; ++k) {
      int r = occRun_[k];
      if (r == last) continue;
      last = r;
      if (!take) {
        undo_.push_back(r);
        undo_.push_back(runCost_[r]);
        for (std::size_t i = runStart_[r]; i <= runEnd_[r]; ++i) {
          undo_.push_back(fwd_[i]);
          undo_.push_back(bwd_[i]);
        }
      }
      int before = runCost_[r];
      Reparse(r);
      change += runCost_[r] - before;
      if (runCost_[r] != before) Changed.push_back({r, runCost_[r] - before});
    }
    return change;
  }

  // Takes back the expansion that the last Set gave up, as it was.
  void Undo() {
    taken_[undoTaken_] = 1;
    for (std::size_t k = 0; k < undo_.size();) {
      int r = undo_[k++];
      runCost_[r] = undo_[k++];
      for (std::size_t i = runStart_[r]; i <= runEnd_[r]; ++i) {
        fwd_[i] = undo_[k++];
        bwd_[i] = undo_[k++];
      }
    }
    undo_.clear();
  }

 private:
  void EndRun() {
    if (runStart_.size() == runEnd_.size()) return;
    runEnd_.push_back(text_.size());
    text_ += '\0';
    runOf_.push_back(-1);
  }

  // The cost of run r with c taken as well, c occurring first at position first: the parse before c's
  // first use is the one without it (fwd), and from there on c may be used anywhere.
  int CostUsing(int c, int r, std::size_t first) {
    const std::size_t e = runEnd_[r];
    const std::size_t length = Candidates[c].size();
    scratch_.resize(e - first + 1);
    int* suffix = scratch_.data();  // suffix[i - first]
    taken_[c] = 1;
    SuffixCosts(first, e, suffix, first);
    taken_[c] = 0;
    int best = runCost_[r];
    const int* at = at_.data();
    for (std::size_t p = first; p + length <= e; ++p) {
      int cost = fwd_[p] + 1 + suffix[p + length - first];
      if (at[p * Lengths + length - 2] == c && cost < best) best = cost;
    }
    return best;
  }

  // suffix[i - base] for i in s..e: the cheapest coding of text_[i..e) with the expansions taken.
  void SuffixCosts(std::size_t s, std::size_t e, int* suffix, std::size_t base) const {
    const int* at = at_.data();
    const char* taken = taken_.data();
    suffix[e - base] = 0;
    for (std::size_t i = e; i-- > s;) {
      int best = 1 + suffix[i + 1 - base];
      const int* here = at + i * Lengths;
      for (std::size_t l = 0; l < Lengths && here[l] >= 0; ++l)
        if (taken[here[l]] && 1 + suffix[i + l + 2 - base] < best) best = 1 + suffix[i + l + 2 - base];
      suffix[i - base] = best;
    }
  }

  void Reparse(int r) {
    const std::size_t s = runStart_[r], e = runEnd_[r];
    int* fwd = fwd_.data();
    const int* at = at_.data();
    const char* taken = taken_.data();
    SuffixCosts(s, e, bwd_.data(), 0);
    fwd[s] = 0;
    for (std::size_t j = s + 1; j <= e; ++j) {
      int best = fwd[j - 1] + 1;
      for (std::size_t length = 2; length <= store_format::MaxExpansionLength && j >= s + length; ++length) {
        int id = at[(j - length) * Lengths + length - 2];
        if (id >= 0 && taken[id] && fwd[j - length] + 1 < best) best = fwd[j - length] + 1;
      }
      fwd[j] = best;
    }
    runCost_[r] = bwd_[s];
  }

  std::string text_;
  std::vector<std::size_t> runStart_, runEnd_;
  std::vector<int> runOf_;              // run of every position; -1 for a separator
  std::vector<int> at_;                 // candidate at position i with length l + 2: at_[i * Lengths + l], or -1
  std::vector<int> occStart_, occPos_;  // positions of candidate c: occPos_[occStart_[c] .. occStart_[c + 1])
  std::vector<int> occRun_;             // the run of each of those positions
  std::vector<char> taken_;
  std::vector<int> fwd_, bwd_, runCost_;
  std::vector<int> scratch_;
  // GainsIn's marks: the candidates of one run, where each first occurs, whether it occurs again.
  std::vector<int> seen_, first_, found_;
  std::vector<char> repeated_;
  int stamp_ = 0;
  std::vector<int> undo_;  // run, cost, then fwd and bwd of each of its positions
  int undoTaken_ = -1;
};

}  // namespace

ExpansionList ChooseExpansions(const std::vector<std::string>& lines, std::size_t capacity) {
  ChoiceModel model(lines);
  const int count = static_cast<int>(model.Candidates.size());

  // Greedy by exact gain, lazily: a gain only shrinks as the table grows (nearly always), so a candidate
  // whose gain, measured again now, still tops every older figure is the best one.
  struct Item {
    long Gain;
    int Id;
    bool operator<(const Item& other) const { return Gain != other.Gain ? Gain < other.Gain : Id > other.Id; }
  };
  std::vector<Item> items;
  for (int c = 0; c < count; ++c) items.push_back({model.Gain(c), c});
  std::priority_queue<Item> queue(std::less<Item>(), std::move(items));
  std::vector<int> measuredAt(count, 0);
  std::vector<int> chosen;
  int step = 0;
  while (chosen.size() < capacity && !queue.empty()) {
    Item top = queue.top();
    queue.pop();
    if (top.Gain <= 0) break;
    if (measuredAt[top.Id] == step) {
      model.Set(top.Id, true);
      chosen.push_back(top.Id);
      ++step;
      continue;
    }
    measuredAt[top.Id] = step;
    queue.push({model.Gain(top.Id), top.Id});
  }

  // Swap search: every slot in turn goes to the candidate that saves most without its holder, if that is
  // more than the holder saves. Gains are kept for every candidate; giving up a slot changes them only in
  // the runs where its holder occurs, and there a candidate saves at most its length less one at each
  // occurrence, so only the few that could win are measured again.
  std::vector<long> gain(count, 0);
  for (int c = 0; c < count; ++c)
    if (!model.Taken(c)) gain[c] = model.Gain(c);
  auto byGain = [&gain](int a, int b) { return gain[a] != gain[b] ? gain[a] > gain[b] : a < b; };
  std::vector<int> order(count);
  for (int c = 0; c < count; ++c) order[c] = c;
  std::sort(order.begin(), order.end(), byGain);
  // A run that costs d bytes more without the holder gives any other candidate at most d bytes more
  // gain there, and never more than its length less one at each of its occurrences.
  std::vector<long> reach(count, 0), inRun(count, 0);
  std::vector<int> nearList, runList;
  auto all = [](int) { return true; };
  for (int pass = 0; pass < SwapPasses; ++pass) {
    bool swapped = false;
    for (int& slot : chosen) {
      const int holder = slot;
      std::vector<int> runs = model.RunsOf(holder);
      const long loss = model.Set(holder, false);
      for (auto [r, more] : model.Changed) {
        model.CandidatesIn(r, [&](int c) {
          if (inRun[c] == 0) runList.push_back(c);
          inRun[c] += static_cast<long>(model.Candidates[c].size()) - 1;
        });
        for (int c : runList) {
          if (reach[c] == 0) nearList.push_back(c);
          reach[c] += std::min<long>(more, inRun[c]);
          inRun[c] = 0;
        }
        runList.clear();
      }
      int best = -1;
      long bestGain = loss;
      auto consider = [&](int c) {
        if (long g = model.Gain(c); g > bestGain) {
          best = c;
          bestGain = g;
        }
      };
      for (int c : nearList)
        if (!model.Taken(c) && c != holder && gain[c] + reach[c] > loss) consider(c);
      // Elsewhere a gain can only have shrunk.
      for (int c : order) {
        if (gain[c] <= bestGain) break;
        if (!model.Taken(c) && reach[c] == 0) consider(c);
      }
      for (int c : nearList) reach[c] = 0;
      nearList.clear();
      if (best < 0) {
        model.Undo();
        continue;
      }
      // Gains change only in the runs of the old holder and the new one: there, what each candidate
      // saved is taken off before the swap and what it saves is added after it.
      std::vector<int> changed = model.RunsOf(best);
      changed.insert(changed.end(), runs.begin(), runs.end());
      std::sort(changed.begin(), changed.end());
      changed.erase(std::unique(changed.begin(), changed.end()), changed.end());
      model.Undo();
      for (int r : changed) model.GainsIn(r, all, [&](int c, int bytes) { gain[c] -= bytes; });
      model.Set(holder, false);
      model.Set(best, true);
      for (int r : changed) model.GainsIn(r, all, [&](int c, int bytes) { gain[c] += bytes; });
      slot = best;
      swapped = true;
      std::sort(order.begin(), order.end(), byGain);
    }
    if (!swapped) break;
  }

  ExpansionList expansions;
  for (int c : chosen) expansions.push_back(model.Candidates[c]);
  return expansions;
}

std::size_t LiteralPrefix(const std::string& heading) { return std::min(heading.find_first_not_of(" /"), heading.size()); }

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
        text += encoder.Encode(line, i == 0 ? LiteralPrefix(line) : 0);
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
  volume.Categories = static_cast<int>(categoryStarts.size());
  volume.Text.assign(text.begin(), text.end());
  volume.Text.insert(volume.Text.end(), store_format::TextPadding, 0);

  auto& index = volume.Index;
  auto putWord = [&index](std::size_t at, uint16_t value) {
    index[at] = static_cast<uint8_t>(value & 0xFF);
    index[at + 1] = static_cast<uint8_t>(value >> 8);
  };
  putWord(0, static_cast<uint16_t>(volume.Entries));
  for (std::size_t i = 1; i <= store_format::MaxVolumeEntries; ++i) putWord(2 * i, i <= offsets.size() ? offsets[i - 1] : 0x2020);
  index[store_format::CategoryCountOffset] = static_cast<uint8_t>(categoryStarts.size());
  for (std::size_t j = 1; j <= store_format::MaxVolumeCategories; ++j)
    putWord(601 + 2 * j, j <= categoryStarts.size() ? categoryStarts[j - 1] : 0x2020);
  return volume;
}

bool FitsStore(const PackedVolume& volume) {
  return volume.PackedSize <= store_format::MaxVolumeText && volume.Entries <= static_cast<int>(store_format::MaxVolumeEntries) &&
         volume.Categories <= static_cast<int>(store_format::MaxVolumeCategories);
}

std::array<uint8_t, store_format::ExpansionCount * store_format::ExpansionSize> ExpansionTableBytes(
    const ExpansionList& expansions) {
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
