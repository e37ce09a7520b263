// The decoder: one pass over an entry's record, a table look-up per code byte.
#include "store/entry_store.h"

namespace {

// Finds an entry through its volume's index and expands its packed bytes into EntryLines. Index
// words have the low byte first: word 0 is the volume's entry count, and word m is where entry m
// starts in the text. LoadEntry relies on SelectVolume to turn the overall number into a volume
// and a number within it.
uint16_t Word(std::span<const uint8_t> bytes, std::size_t offset) {
  return static_cast<uint16_t>(bytes[offset] | (bytes[offset + 1] << 8));
}

}  // namespace

uint16_t EntryStore::VolumeEntryCount(int volume) const { return Word(data_.Volumes[volume - 1].Index, 0); }

uint16_t EntryStore::SelectVolume(uint16_t n) {
  uint16_t first = VolumeEntryCount(1);
  if (n <= first) {
    CurrentVolume = 1;
    return n;
  }
  CurrentVolume = 2;
  // With 300 entries in the first volume, entry 301 is number 1 of the second.
  return static_cast<uint16_t>(n - first);
}

void EntryStore::LoadEntry(uint16_t n) {
  for (auto& line : EntryLines.Items) line = "";
  LineCount = 1;
  uint16_t m = SelectVolume(n);
  const StoreVolume& volume = data_.Volumes[CurrentVolume - 1];
  std::span<const uint8_t> text = volume.Text;
  std::size_t p = Word(volume.Index, 2 * m);

  for (;; ++p) {
    uint8_t b = text[p];
    // Breaks, blanks, '/' and '~' before the heading are dropped.
    if (b != 0x0A && b != 0x0D && b != 0x20 && b != 0x2F && b != 0x7E) break;
  }
  for (; text[p] != store_format::Terminator; ++p) {
    uint8_t b = text[p];
    ShortString<80>& line = EntryLines[LineCount];
    switch (b) {
      case 0x0D:
      case 0x0A:
      case 0x7E:
      case 0x03:
      case 0x04:
      case 0x05:
      case 0x06:
      case 0x10:
      case 0x11: break;
      case 0x09: line.Append("        "); break;
      default:
        if (b >= store_format::FirstCode && b <= store_format::LastCode) {
          // An expansion is its length followed by its characters.
          const uint8_t* expansion = &data_.Expansions[(b - store_format::FirstCode) * store_format::ExpansionSize];
          line.Append(std::string_view(reinterpret_cast<const char*>(expansion + 1), expansion[0]));
        } else {
          line.Append(b);
        }
    }
    // Only 0Dh starts a line, so a following 0Ah adds none. On the last line further text is
    // appended to it.
    if (b == 0x0D && LineCount < EntryLines.Size()) ++LineCount;
  }
}

void EntryStore::LoadCategoryStarts(CategoryStartArray& categoryStart) const {
  std::size_t k = 0;
  for (int volume = 1; volume <= 2; ++volume) {
    std::span<const uint8_t> index = data_.Volumes[volume - 1].Index;
    uint16_t offset = volume == 1 ? 0 : VolumeEntryCount(1);
    // Starts in the second volume are shifted by the first's entry count.
    for (std::size_t j = 1; j <= index[store_format::CategoryCountOffset] && k < categoryStart.Size(); ++j)
      categoryStart[++k] = static_cast<uint16_t>(Word(index, 601 + 2 * j) + offset);
  }
}
