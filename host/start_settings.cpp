// Reading the environment at start, in one place.
#include "host/start_settings.h"

#include <cstdlib>

// Collects getenv's pointers without checking or defaulting them: a variable set to nothing
// arrives as an empty string, not nullptr, so PrinterFor and LastEntryPath each handle both cases.
StartSettings ReadStartSettings() {
  StartSettings s;
  s.Display = std::getenv("CORDALUNE_DISPLAY");
  s.NoColor = std::getenv("NO_COLOR");
  s.Printer = std::getenv("CORDALUNE_LPT1");
  s.Terminal = std::getenv("TERM");
  s.EscapeDelay = std::getenv("ESCDELAY");
  s.LcAll = std::getenv("LC_ALL");
  s.LcCtype = std::getenv("LC_CTYPE");
  s.Lang = std::getenv("LANG");
  s.StateHome = std::getenv("XDG_STATE_HOME");
  s.Home = std::getenv("HOME");
  return s;
}
