// What the fuzz targets share: a failed check ends the run loudly, so the fuzzer keeps the input,
// and a reader of the input bytes that gives zeros once they run out.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#define FUZZ_CHECK(condition, what)                                                   \
  do {                                                                                \
    if (!(condition)) {                                                               \
      std::fprintf(stderr, "%s:%d: %s (%s)\n", __FILE__, __LINE__, what, #condition); \
      std::abort();                                                                   \
    }                                                                                 \
  } while (false)

class FuzzBytes {
 public:
  FuzzBytes(const uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  bool More() const { return position_ < size_; }
  uint8_t Next() { return position_ < size_ ? data_[position_++] : 0; }
  uint16_t NextWord() {
    uint16_t high = Next();
    return static_cast<uint16_t>(high << 8 | Next());
  }

 private:
  const uint8_t* data_;
  std::size_t size_;
  std::size_t position_ = 0;
};
