// Writing a saved entry's line to a file: through the host's write loop, which writes a blocking descriptor
// from a thread of its own so that the wait can be interrupted, beside a plain write of the same line.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "host/waiting_io.h"

namespace {

const std::string Line = "        a line of an entry, as long as the lines of the anthology go\r\n";

int ScratchFile() {
  std::string path = (std::filesystem::temp_directory_path() / "cordalune-bench-XXXXXX").string();
  int fd = ::mkstemp(path.data());
  ::unlink(path.c_str());
  return fd;
}

void LineThroughTheWriteLoop(benchmark::State& state) {
  int fd = ScratchFile();
  for (auto _ : state) {
    benchmark::DoNotOptimize(WriteAll(Waits::Plain(), fd, Line).Count);
    if (::lseek(fd, 0, SEEK_CUR) > (1 << 20)) (void)!::ftruncate(fd, 0);
  }
  ::close(fd);
}
BENCHMARK(LineThroughTheWriteLoop);

void LineByPlainWrite(benchmark::State& state) {
  int fd = ScratchFile();
  for (auto _ : state) {
    benchmark::DoNotOptimize(::write(fd, Line.data(), Line.size()));
    if (::lseek(fd, 0, SEEK_CUR) > (1 << 20)) (void)!::ftruncate(fd, 0);
  }
  ::close(fd);
}
BENCHMARK(LineByPlainWrite);

}  // namespace
