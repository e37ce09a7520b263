// A global search for a text that occurs nowhere, stage by stage: the decode of every entry alone is
// DecodeAllEntries (store_bench.cpp); here the decode with upper-cased copies, the full loop, the
// substring searches alone over lines upper-cased beforehand, and the whole R command on a test machine.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "input/text_helpers.h"
#include "store/entry_store.h"
#include "test_host.h"

namespace {

constexpr std::string_view MissKey = "QXZQJ";

uint16_t EntryCountOf(const EntryStore& store) {
  return static_cast<uint16_t>(store.VolumeEntryCount(1) + store.VolumeEntryCount(2));
}

// Every line of the anthology, upper-cased once.
std::vector<std::string> UpperLines() {
  EntryStore store;
  std::vector<std::string> lines;
  for (uint16_t n = 1; n <= EntryCountOf(store); ++n) {
    store.LoadEntry(n);
    for (std::size_t i = 1; i <= store.LineCount; ++i) lines.emplace_back(UpperCopy(store.EntryLines[i]).View());
  }
  return lines;
}

}  // namespace

static void SearchDecodeAndUpperCopy(benchmark::State& state) {
  EntryStore store;
  uint16_t count = EntryCountOf(store);
  for (auto _ : state) {
    for (uint16_t n = 1; n <= count; ++n) {
      store.LoadEntry(n);
      for (std::size_t i = 1; i <= store.LineCount; ++i) {
        ShortString<255> upper = UpperCopy(store.EntryLines[i]);
        benchmark::DoNotOptimize(upper);
      }
    }
  }
  state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(SearchDecodeAndUpperCopy);

// The work of the search loop itself: decode, upper-case each line, FindText.
static void SearchMissLoop(benchmark::State& state) {
  EntryStore store;
  uint16_t count = EntryCountOf(store);
  for (auto _ : state) {
    uint8_t found = 0;
    for (uint16_t n = 1; n <= count; ++n) {
      store.LoadEntry(n);
      for (std::size_t i = 1; i <= store.LineCount; ++i) found |= FindText(MissKey, UpperCopy(store.EntryLines[i]));
    }
    benchmark::DoNotOptimize(found);
  }
  state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(SearchMissLoop);

static void SearchFindTextOverUpperLines(benchmark::State& state) {
  std::vector<std::string> lines = UpperLines();
  for (auto _ : state) {
    uint8_t found = 0;
    for (const std::string& line : lines) found |= FindText(MissKey, line);
    benchmark::DoNotOptimize(found);
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(lines.size()));
}
BENCHMARK(SearchFindTextOverUpperLines);

static void SearchStringViewFindOverUpperLines(benchmark::State& state) {
  std::vector<std::string> lines = UpperLines();
  for (auto _ : state) {
    bool found = false;
    for (const std::string& line : lines) found |= std::string_view(line).find(MissKey) != std::string_view::npos;
    benchmark::DoNotOptimize(found);
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(lines.size()));
}
BENCHMARK(SearchStringViewFindOverUpperLines);

// The whole R command on a test machine: from entry 1 to the last, then the message and the pause.
static void SearchMissCommand(benchmark::State& state) {
  TestMachine m;
  m.host.Type({key::Esc});
  m.Start();
  m.Run([&] { m.program.browser.Startup(); });
  Browser& browser = m.program.browser;
  browser.SearchText = MissKey;
  browser.SearchKey = MissKey;
  for (auto _ : state) {
    browser.CurrentEntry = 1;
    browser.SearchLine = 0;
    browser.RepeatSearch = true;
    browser.FindCommand();
    browser.RepeatSearch = false;
    m.host.Frames.clear();  // the pause presents one frame each time
  }
  state.SetItemsProcessed(state.iterations() * browser.EntryCount);
}
BENCHMARK(SearchMissCommand);
