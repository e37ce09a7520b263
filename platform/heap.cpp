// Panel memory with the budget of the original run time.
#include "platform/heap.h"

#include "platform/pc.h"

uint8_t* PanelHeap::Allocate(std::size_t size) {
  if (size > Budget - used_) pc_.RunError(OverflowExitCode);
  used_ += size;
  return new uint8_t[size == 0 ? 1 : size]();
}

void PanelHeap::Free(uint8_t* block, std::size_t size) {
  if (block == nullptr) return;
  used_ -= size <= used_ ? size : used_;
  delete[] block;
}
