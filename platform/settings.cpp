// Reading the PC's settings.
#include "platform/settings.h"

std::optional<DisplayProfile> DisplayFromSetting(const char* value, bool terminalHasColours, std::string& problem) {
  if (value == nullptr || *value == '\0') return terminalHasColours ? profiles::Vga() : profiles::Mono();
  if (auto profile = ProfileNamed(value)) return profile;
  problem = std::string("CORDALUNE_DISPLAY=") + value + " is not a display profile; use vga, ega, mcga, cga or mono";
  return std::nullopt;
}
