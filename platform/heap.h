// The panel heap: the 10,000 bytes from which panels take their saved areas.
// Running out ends the program with the run time's heap-overflow error, code 203.
// Giving back a block the heap never gave, or with another size, is a fault in the program: it aborts.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class Pc;

class PanelHeap {
 public:
  static constexpr std::size_t Budget = 10000;
  static constexpr int OverflowExitCode = 203;

  explicit PanelHeap(Pc& pc) : pc_(pc) {}
  PanelHeap(const PanelHeap&) = delete;
  PanelHeap& operator=(const PanelHeap&) = delete;
  ~PanelHeap();  // gives back what panels still open when the program ends hold

  // A zeroed block of size bytes; never returns when the budget is spent.
  uint8_t* Allocate(std::size_t size);
  // Gives back a block from Allocate with the size it was asked for; nullptr is nothing to give back.
  void Free(uint8_t* block, std::size_t size);
  std::size_t Used() const { return used_; }

 private:
  struct Block {
    uint8_t* Start;
    std::size_t Size;
  };

  Pc& pc_;
  std::size_t used_ = 0;
  std::vector<Block> blocks_;  // in the order given; panels give theirs back last first
};
