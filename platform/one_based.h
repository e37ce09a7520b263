// Arrays indexed from 1, as the program's tables count (EntryLines 1..25, CategoryStart 1..20).
// An index outside 1..N is a programming error, never a silent read or write beside the table.
#pragma once

#include <array>
#include <cstddef>

#include "platform/programming_error.h"

template <typename T, std::size_t N>
struct OneBased {
  std::array<T, N> Items{};

  T& operator[](std::size_t i) { return Items[Checked(i)]; }
  const T& operator[](std::size_t i) const { return Items[Checked(i)]; }
  static constexpr std::size_t Size() { return N; }

 private:
  static std::size_t Checked(std::size_t i) {
    if (i - 1 >= N) ProgrammingError("a one-based table indexed outside its bounds");
    return i - 1;
  }
};
