// Panel memory with the budget of the original run time.
#include "platform/heap.h"

#include <iterator>

#include "platform/pc.h"
#include "platform/programming_error.h"

// blocks_ records the address and size of what Allocate hands out, and used_ is the sum of those
// sizes; Free undoes both.
PanelHeap::~PanelHeap() {
  for (Block& b : blocks_) delete[] b.Start;
}

uint8_t* PanelHeap::Allocate(std::size_t size) {
  // used_ never exceeds Budget, so the subtraction cannot wrap, as used_ + size could.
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
    if (b->Size != size) ProgrammingError("panel heap: a block given back with another size than it was given");
    used_ -= size;
    // base() points one element past its reverse iterator, so the next one's base() is b itself.
    blocks_.erase(std::next(b).base());
    delete[] block;
    return;
  }
  ProgrammingError("panel heap: a block given back that it never gave, or gave back already");
}
