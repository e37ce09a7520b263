// Panel memory with the budget of the original run time.
#include "platform/heap.h"

#include <cstdio>
#include <cstdlib>
#include <iterator>

#include "platform/pc.h"

namespace {

// A broken promise between the panels and the heap: no use going on with the heap's books wrong.
[[noreturn]] void Misuse(const char* what, const void* block, std::size_t size) {
  std::fprintf(stderr, "cordalune: panel heap: %s (block %p, %zu bytes)\n", what, block, size);
  std::abort();
}

}  // namespace

uint8_t* PanelHeap::Allocate(std::size_t size) {
  if (size > Budget - used_) pc_.RunError(OverflowExitCode);
  uint8_t* start = new uint8_t[size == 0 ? 1 : size]();
  blocks_.push_back({start, size});
  used_ += size;
  return start;
}

void PanelHeap::Free(uint8_t* block, std::size_t size) {
  if (block == nullptr) return;
  for (auto b = blocks_.rbegin(); b != blocks_.rend(); ++b) {
    if (b->Start != block) continue;
    if (b->Size != size) Misuse("a block given back with another size than it was given", block, size);
    used_ -= size;
    blocks_.erase(std::next(b).base());
    delete[] block;
    return;
  }
  Misuse("a block given back that it never gave, or gave back already", block, size);
}
