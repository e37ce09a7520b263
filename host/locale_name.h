// What the user's locale name says of its character set, so that the locale itself need only be loaded
// where the name does not say: loading it costs more than the rest of the start together.
#pragma once

#include <optional>

// The name in force for characters is the first set of LC_ALL, LC_CTYPE and LANG. True where it names
// UTF-8 ("en_GB.UTF-8", "C.utf8"), false for C and POSIX (or none), empty where only the locale knows.
std::optional<bool> NamedUtf8(const char* lcAll, const char* lcCtype, const char* lang);

// Whether the user's characters are UTF-8: from the locale's name where it says, else from the locale, which is
// then loaded for characters (LC_CTYPE) alone.
bool CharactersAreUtf8(const char* lcAll, const char* lcCtype, const char* lang);
