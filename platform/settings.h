// The two settings of our PC, read once at start from the environment:
// CORDALUNE_DISPLAY (the display profile) and CORDALUNE_LPT1 (where the printer port leads).
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/display_profile.h"
#include "platform/printer_port.h"

// The profile a CORDALUNE_DISPLAY value names; unset or empty: vga, or mono on a terminal without colours.
// An unknown name gives nothing and says why in problem.
std::optional<DisplayProfile> DisplayFromSetting(const char* value, bool terminalHasColours, std::string& problem);
