// The entry store: decodes one packed entry into EntryLines and gathers the category starts.
// Entry numbers are 1-based across both volumes and compare unsigned; lines count from 1.
#pragma once

#include <cstdint>

#include "platform/one_based.h"
#include "platform/short_string.h"
#include "store/store_format.h"

using EntryLineArray = OneBased<ShortString<80>, 25>;
using CategoryStartArray = OneBased<uint16_t, 20>;

class EntryStore {
 public:
  explicit EntryStore(const StoreData& data = BuiltInStore()) : data_(data) {}

  EntryLineArray EntryLines;
  uint8_t LineCount = 0;
  int CurrentVolume = 1;

  uint16_t VolumeEntryCount(int volume) const;
  // Makes the volume holding entry n current; gives n's number within it.
  uint16_t SelectVolume(uint16_t n);
  // Decodes entry n (1..EntryCount, not checked) into EntryLines and LineCount.
  void LoadEntry(uint16_t n);
  void LoadCategoryStarts(CategoryStartArray& categoryStart) const;

 private:
  const StoreData& data_;
};
