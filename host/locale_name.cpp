// Reading the user's locale name, and the locale itself only where the name does not tell.
#include "host/locale_name.h"

#include <langinfo.h>

#include <clocale>
#include <string>
#include <string_view>

#include "platform/ascii_case.h"

std::optional<bool> NamedUtf8(const char* lcAll, const char* lcCtype, const char* lang) {
  const char* chosen = nullptr;
  for (const char* name : {lcAll, lcCtype, lang})
    if (name != nullptr && *name != '\0') {
      chosen = name;
      break;
    }
  if (chosen == nullptr) return false;
  std::string_view name = chosen;
  if (name == "C" || name == "POSIX") return false;
  std::size_t dot = name.find('.');
  if (dot == std::string_view::npos) return std::nullopt;
  std::string_view codeset = name.substr(dot + 1);
  codeset = codeset.substr(0, codeset.find('@'));
  // Spelt with or without the hyphen, in either case.
  std::string bare;
  for (char c : codeset)
    if (c != '-' && c != '_') bare += c;
  if (SameIgnoringAsciiCase(bare, "utf8")) return true;
  return std::nullopt;
}

bool CharactersAreUtf8(const char* lcAll, const char* lcCtype, const char* lang) {
  if (std::optional<bool> named = NamedUtf8(lcAll, lcCtype, lang)) return *named;
  std::setlocale(LC_CTYPE, "");
  const char* codeset = nl_langinfo(CODESET);
  return SameIgnoringAsciiCase(codeset, "UTF-8") || SameIgnoringAsciiCase(codeset, "UTF8");
}
