// The display setting of our PC, as the environment gives it at start (the front end reads it with the
// others; where the printer port leads, CORDALUNE_LPT1, is the host's).
#pragma once

#include <optional>
#include <string>

#include "platform/display_profile.h"

// The profile a CORDALUNE_DISPLAY value names. Unset or empty: mono where NO_COLOR (noColor) is set and not empty
// or the terminal has no colours, otherwise vga. An unknown name gives nothing and says why in problem
// (what follows the name in a message: the name is the caller's to show).
std::optional<DisplayProfile> DisplayFromSetting(const char* value, const char* noColor, bool terminalHasColours,
                                                 std::string& problem);
