// The five adapters our PC can be fitted with.
#include "platform/display_profile.h"

namespace profiles {

// Each builder starts from the defaults of DisplayProfile and sets only what its adapter answers
// differently. An optional left empty makes the matching INT 10h call leave the registers alone,
// which is how a caller can tell the adapters apart.
DisplayProfile Vga() {
  DisplayProfile p;
  p.Name = "vga";
  p.CombinationCode = 0x08;
  p.AnswersStateSize = true;
  p.AnswersVideoAddressing = true;
  p.EgaDisplayMode = 0;
  return p;
}

DisplayProfile Ega() {
  DisplayProfile p;
  p.Name = "ega";
  p.EgaDisplayMode = 0;
  return p;
}

DisplayProfile Mcga() {
  DisplayProfile p;
  p.Name = "mcga";
  p.CombinationCode = 0x0C;
  p.AnswersVideoAddressing = true;
  return p;
}

DisplayProfile Cga() {
  DisplayProfile p;
  p.Name = "cga";
  return p;
}

DisplayProfile Mono() {
  DisplayProfile p;
  p.Name = "mono";
  p.VideoMode = 7;
  p.Equipment = 0x0030;
  p.CellHeight = 14;
  return p;
}

}  // namespace profiles

std::optional<DisplayProfile> ProfileNamed(std::string_view name) {
  if (name == "vga") return profiles::Vga();
  if (name == "ega") return profiles::Ega();
  if (name == "mcga") return profiles::Mcga();
  if (name == "cga") return profiles::Cga();
  if (name == "mono") return profiles::Mono();
  return std::nullopt;
}
