// The stored layout of the anthology, shared by the generator that writes it and the decoder that reads it.
// Two volumes, each a packed text and an index record; one table of 128 expansion strings.
// Words are 16-bit little-endian; entry and category numbers count from 1.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace store_format {
constexpr std::size_t IndexRecordSize = 643;
constexpr std::size_t IndexSlotSize = 656;
constexpr std::size_t MaxVolumeEntries = 300;
constexpr std::size_t MaxVolumeCategories = 20;
constexpr std::size_t CategoryCountOffset = 602;
constexpr std::size_t CategoryStartOffset = 603;  // word j at 601 + 2j
constexpr std::size_t ExpansionCount = 128;
constexpr std::size_t ExpansionSize = 6;
constexpr std::size_t MaxExpansionLength = 5;
constexpr uint8_t FirstCode = 0x7F;
constexpr uint8_t LastCode = 0xFE;
constexpr uint8_t CR = 0x0D;
constexpr uint8_t CategoryMarker = 0x7E;  // '~'
constexpr uint8_t Terminator = 0x7D;      // '}'
constexpr std::size_t MaxVolumeText = 65535;
constexpr std::size_t TextPadding = 3;  // zero bytes after each volume's text
}  // namespace store_format

struct StoreVolume {
  std::span<const uint8_t> Index;  // one 656-byte slot
  std::span<const uint8_t> Text;
};

struct StoreData {
  StoreVolume Volumes[2];
  std::span<const uint8_t> Expansions;  // 128 x 6 bytes
};

// The anthology compiled into the program.
const StoreData& BuiltInStore();
