// Display profiles: what the video BIOS of our PC answers, adapter by adapter.
// A function the adapter lacks leaves the registers as they were, as a real BIOS does.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

struct DisplayProfile {
  const char* Name = "vga";
  uint8_t VideoMode = 3;                   // INT 10h AH=0Fh
  std::optional<uint8_t> CombinationCode;  // INT 10h AX=1A00h; none: not supported
  bool AnswersStateSize = false;           // INT 10h AX=1C00h
  bool AnswersVideoAddressing = false;     // INT 10h AX=1200h BL=32h
  std::optional<uint8_t> EgaDisplayMode;   // INT 10h AH=12h BL=10h: BH (0 colour, 1 mono); none: no EGA
  uint16_t Equipment = 0x0020;             // INT 11h; bits 4-5: 10b colour 80x25, 11b monochrome
  uint8_t CellHeight = 8;                  // scan lines of the cursor's cell: 8 in colour modes, 14 in mode 7

  bool Monochrome() const { return VideoMode == 7; }
};

namespace profiles {
DisplayProfile Vga();
DisplayProfile Ega();
DisplayProfile Mcga();
DisplayProfile Cga();
DisplayProfile Mono();
}  // namespace profiles

// The profile named by a setting ("vga", "ega", "mcga", "cga", "mono"); nothing for an unknown name.
std::optional<DisplayProfile> ProfileNamed(std::string_view name);
