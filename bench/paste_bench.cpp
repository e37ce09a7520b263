// A paste as the PC sees it: keys queued in the key buffer faster than the program reads them, then read
// by the command loop until the buffer is empty. The terminal's own part is measured by paste_bench.py.
#include <benchmark/benchmark.h>

#include <string>

#include "test_host.h"

namespace {

constexpr std::size_t PasteBytes = 2 * 1024 * 1024;
// Not one of them is a command in the entry view, nor a blank (a page down).
constexpr std::string_view Meaningless = "abcdehjklnosuvwxyz0123456789,.;:-";

void ReadPaste(benchmark::State& state, char first, std::size_t count, bool meaningless) {
  TestMachine m;
  m.host.Type({key::Esc});
  m.Start();
  m.Run([&] { m.program.browser.Startup(); });
  for (auto _ : state) {
    m.program.browser.CurrentEntry = 1;
    m.program.store.LoadEntry(1);
    m.program.browser.DrawEntry();
    for (std::size_t i = 0; i < count; ++i)
      m.pc.Keys().PushChar(static_cast<uint8_t>(meaningless ? Meaningless[i % Meaningless.size()] : first));
    unsigned long frames = m.pc.FramesPresented();
    m.Run([&] { m.program.browser.CommandLoop(); });  // until the buffer is empty and the script has run out
    state.counters["frames"] = static_cast<double>(m.pc.FramesPresented() - frames);
    m.host.Frames.clear();
    m.host.FrameTimes.clear();
    m.host.Shots.clear();
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * count));
}

}  // namespace

static void PasteOfMeaninglessKeys(benchmark::State& state) { ReadPaste(state, 0, PasteBytes, true); }
BENCHMARK(PasteOfMeaninglessKeys)->Unit(benchmark::kMillisecond);

// Each blank pages down, so the screen changes on the first 311 and then stays at the last entry.
static void PasteOfBlanks(benchmark::State& state) { ReadPaste(state, ' ', 300'000, false); }
BENCHMARK(PasteOfBlanks)->Unit(benchmark::kMillisecond);
