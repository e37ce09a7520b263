// The 80 x 25 text page: 4000 bytes, character then attribute for each cell,
// rows of 160 bytes one after another. It is the only truth of what the screen shows.
// Offsets count bytes from 0; reads and writes outside the page are dropped (reads give 0).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

class TextPage {
 public:
  static constexpr int Columns = 80;
  static constexpr int Rows = 25;
  static constexpr std::size_t Size = Columns * Rows * 2;

  uint8_t Read(std::size_t offset) const { return offset < Size ? bytes_[offset] : 0; }
  void Write(std::size_t offset, uint8_t value) {
    if (offset >= Size) {
      ++outsideWrites_;
      return;
    }
    if (bytes_[offset] == value) return;
    bytes_[offset] = value;
    touched_ = true;
  }
  // Set by every write that changes a byte, so a page nobody wrote needs no comparing before a frame
  // (a paste of keys that each write the page back as it was costs no comparison at all).
  bool Touched() const { return touched_; }
  void ClearTouched() { touched_ = false; }
  // Writes that fell outside the page and were dropped: the program never means to make one.
  unsigned long OutsideWrites() const { return outsideWrites_; }

  // Column and row 1-based.
  uint8_t CharAt(int column, int row) const { return Read(Offset(column, row)); }
  uint8_t AttrAt(int column, int row) const { return Read(Offset(column, row) + 1); }

  static std::size_t Offset(int column, int row) {
    return static_cast<std::size_t>((row - 1) * Columns + (column - 1)) * 2;
  }

  const std::array<uint8_t, Size>& Bytes() const { return bytes_; }

 private:
  std::array<uint8_t, Size> bytes_{};
  bool touched_ = false;
  unsigned long outsideWrites_ = 0;
};
