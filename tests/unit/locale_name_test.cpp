// The character set read from the locale's name, and the names that leave it to the locale itself.
#include "host/locale_name.h"

#include <gtest/gtest.h>

namespace {

TEST(LocaleName, SaysUtf8OnlyWhereTheNameDoes) {
  struct Case {
    const char *All, *Ctype, *Lang;
    std::optional<bool> Named;
  };
  const Case cases[] = {
      {nullptr, nullptr, "en_GB.UTF-8", true},
      {nullptr, nullptr, "C.utf8", true},
      {nullptr, nullptr, "de_DE.UTF-8@euro", true},
      {nullptr, "C.UTF-8", "C", true},             // LC_CTYPE before LANG
      {"C", "en_GB.UTF-8", "en_GB.UTF-8", false},  // LC_ALL before both
      {"", "", "en_US.UTF-8", true},               // empty counts as unset
      {nullptr, nullptr, nullptr, false},
      {nullptr, nullptr, "POSIX", false},
      {nullptr, nullptr, "en_US", std::nullopt},  // its set is the locale's own
      {nullptr, nullptr, "ru_RU.KOI8-R", std::nullopt},
      {nullptr, nullptr, "en_US.ISO-8859-1", std::nullopt},
      {nullptr, nullptr, "en_US.UTF-16", std::nullopt},
  };
  for (const Case& c : cases)
    EXPECT_EQ(NamedUtf8(c.All, c.Ctype, c.Lang), c.Named)
        << (c.All ? c.All : "-") << " " << (c.Ctype ? c.Ctype : "-") << " " << (c.Lang ? c.Lang : "-");
}

}  // namespace
