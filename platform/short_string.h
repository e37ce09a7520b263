// Fixed-capacity byte strings, the program's only string type.
// Capacity N is at most 255; assigning a longer value cuts it at N.
// Characters are code page 437 bytes; At() counts from 1, as the texts do, within the capacity.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/programming_error.h"

template <std::size_t N>
class ShortString {
  static_assert(N >= 1 && N <= 255);

 public:
  ShortString() = default;
  ShortString(std::string_view text) { Assign(text); }
  ShortString(const char* text) { Assign(text); }
  template <std::size_t M>
  ShortString(const ShortString<M>& other) {
    Assign(other.View());
  }

  ShortString& operator=(std::string_view text) {
    Assign(text);
    return *this;
  }
  ShortString& operator=(const char* text) {
    Assign(text);
    return *this;
  }
  template <std::size_t M>
  ShortString& operator=(const ShortString<M>& other) {
    Assign(other.View());
    return *this;
  }

  void Assign(std::string_view text) {
    length_ = static_cast<uint8_t>(std::min(text.size(), N));
    std::copy_n(text.data(), length_, chars_.data());
  }

  static constexpr std::size_t Capacity() { return N; }
  std::size_t Length() const { return length_; }
  bool Empty() const { return length_ == 0; }
  std::string_view View() const { return {chars_.data(), length_}; }
  operator std::string_view() const { return View(); }

  // Character i (1-based, 1..N) as a byte.
  uint8_t At(std::size_t i) const { return static_cast<uint8_t>(chars_[Checked(i)]); }
  void Set(std::size_t i, uint8_t ch) { chars_[Checked(i)] = static_cast<char>(ch); }

  void Append(std::string_view text) {
    std::size_t take = std::min(text.size(), N - length_);
    std::copy_n(text.data(), take, chars_.data() + length_);
    length_ = static_cast<uint8_t>(length_ + take);
  }
  void Append(uint8_t ch) {
    if (length_ < N) chars_[length_++] = static_cast<char>(ch);
  }

  // Inserts ch before position pos (1-based); past the end it appends. The last character falls off a full string.
  void Insert(std::size_t pos, uint8_t ch) {
    pos = std::clamp<std::size_t>(pos, 1, length_ + 1);
    if (pos > N) return;
    std::size_t keep = std::min<std::size_t>(length_, N - 1);
    for (std::size_t i = keep; i >= pos; --i) chars_[i] = chars_[i - 1];
    chars_[pos - 1] = static_cast<char>(ch);
    length_ = static_cast<uint8_t>(keep + 1);
  }

  // Removes count characters from position pos (1-based); nothing when pos is past the end.
  void Delete(std::size_t pos, std::size_t count = 1) {
    if (pos < 1 || pos > length_) return;
    count = std::min(count, length_ - pos + 1);
    std::copy(chars_.begin() + pos - 1 + count, chars_.begin() + length_, chars_.begin() + pos - 1);
    length_ = static_cast<uint8_t>(length_ - count);
  }

  friend bool operator==(const ShortString& a, std::string_view b) { return a.View() == b; }

 private:
  static std::size_t Checked(std::size_t i) {
    if (i - 1 >= N) ProgrammingError("a short string indexed outside its capacity");
    return i - 1;
  }

  std::array<char, N> chars_{};
  uint8_t length_ = 0;
};
