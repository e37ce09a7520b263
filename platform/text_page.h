// The 80 x 25 text page: 4000 bytes, character then attribute for each cell,
// rows of 160 bytes one after another. It is the only truth of what the screen shows.
// Offsets count bytes from 0; reads and writes outside the page are dropped (reads give 0).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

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
  // Runs of writes in one pass, each leaving the page as that many Writes would: the cells from the one at
  // offset on, each a character of chars in attr; every other byte from offset on (the characters, or
  // the attributes, of cells side by side), one per value; and either with one value count times.
  void WriteCells(std::size_t offset, std::string_view chars, uint8_t attr) {
    if (!Inside(offset, chars.size(), 2)) {
      for (char c : chars) {
        Write(offset, static_cast<uint8_t>(c));
        Write(offset + 1, attr);
        offset += 2;
      }
      return;
    }
    uint8_t* p = bytes_.data() + offset;
    uint16_t differ = 0;
    for (std::size_t i = 0; i < chars.size(); ++i) {
      const uint8_t pair[2] = {static_cast<uint8_t>(chars[i]), attr};
      uint16_t cell, had;
      std::memcpy(&cell, pair, 2);
      std::memcpy(&had, p + i * 2, 2);
      differ |= static_cast<uint16_t>(cell ^ had);
      std::memcpy(p + i * 2, &cell, 2);
    }
    touched_ = touched_ || differ != 0;
  }
  void FillCells(std::size_t offset, uint8_t ch, uint8_t attr, std::size_t count) {
    if (!Inside(offset, count, 2)) {
      for (std::size_t i = 0; i < count; ++i) {
        Write(offset + i * 2, ch);
        Write(offset + i * 2 + 1, attr);
      }
      return;
    }
    // Four cells at a time: an entry's window is filled at every step through it.
    uint8_t* p = bytes_.data() + offset;
    const uint8_t cells[8] = {ch, attr, ch, attr, ch, attr, ch, attr};
    uint64_t four, had, differ = 0;
    std::memcpy(&four, cells, 8);
    const std::size_t whole = count - count % 4;
    for (std::size_t i = 0; i < whole; i += 4) {
      std::memcpy(&had, p + i * 2, 8);
      differ |= had ^ four;
      std::memcpy(p + i * 2, &four, 8);
    }
    for (uint8_t* cell = p + whole * 2; cell < p + count * 2; cell += 2) {
      differ |= cell[0] != ch || cell[1] != attr;
      cell[0] = ch;
      cell[1] = attr;
    }
    touched_ = touched_ || differ != 0;
  }
  void WriteEveryOther(std::size_t offset, std::string_view values) {
    EveryOther(offset, values.size(), [values](std::size_t i) { return static_cast<uint8_t>(values[i]); });
  }
  void FillEveryOther(std::size_t offset, uint8_t value, std::size_t count) {
    EveryOther(offset, count, [value](std::size_t) { return value; });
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

  static std::size_t Offset(int column, int row) { return static_cast<std::size_t>((row - 1) * Columns + (column - 1)) * 2; }

  const std::array<uint8_t, Size>& Bytes() const { return bytes_; }

 private:
  // Every other byte from offset on, count of them, the i-th being valueAt(i).
  template <typename ValueAt>
  void EveryOther(std::size_t offset, std::size_t count, ValueAt valueAt) {
    if (count == 0) return;
    if (!Inside(offset, count, 2)) {
      for (std::size_t i = 0; i < count; ++i) Write(offset + i * 2, valueAt(i));
      return;
    }
    uint8_t* p = bytes_.data() + offset;
    bool changed = false;
    for (std::size_t i = 0; i < count; ++i) {
      uint8_t v = valueAt(i);
      changed |= p[i * 2] != v;
      p[i * 2] = v;
    }
    touched_ = touched_ || changed;
  }
  // Whether count runs of stride bytes from offset on lie on the page (an offset may be a wrapped negative
  // one; a count too large for the page is refused before it is multiplied).
  static bool Inside(std::size_t offset, std::size_t count, std::size_t stride) {
    return offset < Size && count <= Size && count * stride <= Size - offset;
  }

  std::array<uint8_t, Size> bytes_{};
  bool touched_ = false;
  unsigned long outsideWrites_ = 0;
};
