// Arrays indexed from 1, as the program's tables count (EntryLines 1..25, CategoryStart 1..20).
#pragma once

#include <array>
#include <cstddef>

template <typename T, std::size_t N>
struct OneBased {
  std::array<T, N> Items{};

  T& operator[](std::size_t i) { return Items[i - 1]; }
  const T& operator[](std::size_t i) const { return Items[i - 1]; }
  static constexpr std::size_t Size() { return N; }
};
