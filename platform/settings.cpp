// Reading the PC's settings.
#include "platform/settings.h"

namespace {

bool SetAndNotEmpty(const char* value) { return value != nullptr && *value != '\0'; }

}  // namespace

std::optional<DisplayProfile> DisplayFromSetting(const char* value, const char* noColor, bool terminalHasColours,
                                                 std::string& problem) {
  // The no-color.org convention: any non-empty value asks for the terminal's own colours, which mono keeps to.
  if (!SetAndNotEmpty(value)) return terminalHasColours && !SetAndNotEmpty(noColor) ? profiles::Vga() : profiles::Mono();
  if (auto profile = ProfileNamed(value)) return profile;
  problem = "is not a display profile; use vga, ega, mcga, cga or mono";
  return std::nullopt;
}
