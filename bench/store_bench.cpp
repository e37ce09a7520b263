// Decoding the anthology: every entry in turn, as a global search does.
#include <benchmark/benchmark.h>

#include "store/entry_store.h"

static void DecodeAllEntries(benchmark::State& state) {
  EntryStore store;
  uint16_t count = static_cast<uint16_t>(store.VolumeEntryCount(1) + store.VolumeEntryCount(2));
  for (auto _ : state) {
    for (uint16_t n = 1; n <= count; ++n) {
      store.LoadEntry(n);
      benchmark::DoNotOptimize(store.EntryLines[1]);
    }
  }
  state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(DecodeAllEntries);
