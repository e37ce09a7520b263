// The shared text helpers: edge cases of FindText, UpperCopy and FillString, and FindText checked
// against std::string_view::find on lines of the anthology. Positions are 1-based, 0 is not found.
#include "input/text_helpers.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "store/entry_store.h"

namespace {

// Serves as the yardstick for FindText in the random test: it turns the result of
// std::string_view::find into the 1-based position FindText reports, with 0 for not found. "ove"
// in "my love" is found at offset 4 and gives 5. The result is one byte wide, so the texts
// compared here must keep positions within 255.
uint8_t Expected(std::string_view pattern, std::string_view text) {
  // find reports an empty pattern at offset 0, which would become position 1; FindText gives 0 for
  // it.
  if (pattern.empty()) return 0;
  std::size_t at = text.find(pattern);
  return at == std::string_view::npos ? 0 : static_cast<uint8_t>(at + 1);
}

TEST(FindText, EdgeCases) {
  struct Case {
    const char* name;
    std::string pattern, text;
    uint8_t position;
  };
  // Several rows fix how far the search may move. "aab" in "aaab" fails on its third byte at
  // position 1 and matches at 2, so skipping all the bytes compared would miss it. "abc" fits in
  // "xxab" only at positions 1 and 2; the "ab" at 3 must not count.
  const Case cases[] = {
      {"both empty", "", "", 0},
      {"empty pattern", "", "abc", 0},
      {"empty text", "a", "", 0},
      {"pattern longer than text", "abcd", "abc", 0},
      {"pattern is the whole text", "love", "love", 1},
      {"pattern ends the text", "ove", "my love", 5},
      {"first of two occurrences", "ab", "xabyab", 2},
      {"single character, second of three", "c", "abcabc", 3},
      {"single character missing", "z", "abcabc", 0},
      {"last character occurs earlier", "abab", "aababab", 2},
      {"pattern starts and ends alike", "tart", "startart", 2},
      {"mismatch moves by one", "aab", "aaab", 2},
      {"window would pass the end", "abc", "xxab", 0},
      {"near miss on a doubled letter, one short of the end", "ss", "ass", 2},
      {"near miss, then found at the very end", "pass", "xpass", 2},
      {"case matters", "LOVE", "love", 0},
      {"bytes from 128 up", "\x82t\xE1", "caf\x82t\x82t\xE1", 6},
      {"byte from 128 up missing", "\x82\x82", "\x82t\x82", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(FindText(c.pattern, c.text), c.position);
  }
}

TEST(UpperCopyAndFillString, EdgeCases) {
  // The punctuation borders the letter ranges: ` and { stand just outside a to z, and a range one
  // too wide would turn them into @ and [.
  EXPECT_EQ(UpperCopy("az AZ 09.,!`{@[").View(), "AZ AZ 09.,!`{@[");
  EXPECT_EQ(UpperCopy("\x81\xA4\xE1z").View(), "\x81\xA4\xE1Z");
  EXPECT_EQ(UpperCopy(std::string(255, 'q')).View(), std::string(255, 'Q'));
  EXPECT_EQ(UpperCopy("").Length(), 0u);

  EXPECT_EQ(FillString(' ', 0).Length(), 0u);
  EXPECT_EQ(FillString(' ', 80).View(), std::string(80, ' '));
  EXPECT_EQ(FillString('\xCD', 255).View(), std::string(255, '\xCD'));
}

// Patterns cut from the anthology's own lines (always found), taken from one line and looked for in
// another (mostly not found), or with one byte changed (often not found), upper-cased as the search does.
TEST(FindText, AgreesWithFindOnTheAnthology) {
  EntryStore store;
  uint16_t entryCount = static_cast<uint16_t>(store.VolumeEntryCount(1) + store.VolumeEntryCount(2));
  std::vector<std::string> lines;
  for (uint16_t n = 1; n <= entryCount; ++n) {
    store.LoadEntry(n);
    // EntryLines is read from 1. Empty lines are left out because pick needs a count of at least
    // 1.
    for (std::size_t i = 1; i <= store.LineCount; ++i)
      if (!store.EntryLines[i].Empty()) lines.emplace_back(store.EntryLines[i].View());
  }
  ASSERT_GT(lines.size(), 1000u);

  std::mt19937 random(1989);
  auto pick = [&](std::size_t count) { return std::uniform_int_distribution<std::size_t>(0, count - 1)(random); };
  int found = 0, missing = 0;
  for (int round = 0; round < 20000; ++round) {
    const std::string& source = lines[pick(lines.size())];
    std::string text = lines[pick(lines.size())];
    // Rounds 0 to 3 of each eight cut at most 12 bytes and rounds 4 to 7 at most 80, so each of
    // the four cases below gets both limits.
    std::size_t length = 1 + pick(std::min<std::size_t>(source.size(), round % 8 < 4 ? 12 : 80));
    std::string pattern = source.substr(pick(source.size() - length + 1), length);
    switch (round % 4) {
      case 0: text = source; break;
      case 1: break;
      case 2: pattern[pick(pattern.size())] = static_cast<char>('a' + pick(26)); break;
      case 3:
        // The assignment copies the bytes before the temporary behind View is gone.
        pattern = UpperCopy(pattern).View();
        text = UpperCopy(text).View();
        break;
    }
    uint8_t expected = Expected(pattern, text);
    ASSERT_EQ(FindText(pattern, text), expected) << "pattern \"" << pattern << "\" in \"" << text << "\"";
    ++(expected ? found : missing);
  }
  // Case 0 alone gives 5000 hits in 20000 rounds; misses must come from the other three.
  EXPECT_GT(found, 2000);
  EXPECT_GT(missing, 2000);
}

}  // namespace
