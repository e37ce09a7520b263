// The environment as the reader takes it: every variable it goes by, read once at start into one plain
// struct, as they stand (nullptr where unset), and handed to the parts that make something of them. The
// program above the PC sees none of it. (lp's own PATH, LPDEST and PRINTER are asked where lp is started.)
#pragma once

struct StartSettings {
  const char* Display = nullptr;      // CORDALUNE_DISPLAY: the display profile (platform/settings.h)
  const char* NoColor = nullptr;      // NO_COLOR: the terminal's own colours where the profile is unset
  const char* Printer = nullptr;      // CORDALUNE_LPT1: where the printer port leads (host/printing.h)
  const char* Terminal = nullptr;     // TERM: the terminal type
  const char* EscapeDelay = nullptr;  // ESCDELAY: ms a lone Esc waits (host/terminal_host.h)
  const char* LcAll = nullptr;        // LC_ALL, LC_CTYPE, LANG: the locale's name (host/locale_name.h)
  const char* LcCtype = nullptr;
  const char* Lang = nullptr;
  const char* StateHome = nullptr;  // XDG_STATE_HOME, HOME: where the state file is kept (host/state_file.h)
  const char* Home = nullptr;
};

// The values point into the environment, which the reader never changes.
StartSettings ReadStartSettings();
