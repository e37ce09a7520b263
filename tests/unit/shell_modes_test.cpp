// The plain-text modes of a user's day: the entry of the day, --find held against the reader's own F and R
// commands, the table of titles and the fortune file. Entry numbers are 1-based; days count from
// 1 January 1970, day 0.
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "cli/plain_text.h"
#include "test_host.h"

namespace {

// The entry numbers at the start of each line of a list.
std::vector<uint16_t> NumbersOf(const std::string& list) {
  std::vector<uint16_t> numbers;
  for (std::size_t start = 0; start < list.size(); start = list.find('\n', start) + 1)
    numbers.push_back(static_cast<uint16_t>(std::stoi(list.substr(start, 4))));
  return numbers;
}

TEST(EntryOfTheDay, EveryEntryOnceInAnyRunOfDaysAsLongAsTheRange) {
  EntryStore store;
  for (uint8_t k : {0, 1, 5, 11}) {
    plain_text::EntryRange range = plain_text::RangeOf(store, k);
    int64_t count = range.Last - range.First + 1;
    // Runs starting before 1970, on the epoch, today and far ahead.
    for (int64_t first : {int64_t{-400}, int64_t{-1}, int64_t{0}, int64_t{20'821}, int64_t{1'000'003}}) {
      SCOPED_TRACE(::testing::Message() << "category " << int(k) << ", from day " << first);
      std::set<uint16_t> seen;
      for (int64_t day = first; day < first + count; ++day) {
        uint16_t n = plain_text::EntryOfDay(store, k, day);
        ASSERT_GE(n, range.First);
        ASSERT_LE(n, range.Last);
        seen.insert(n);
      }
      EXPECT_EQ(static_cast<int64_t>(seen.size()), count);
      EXPECT_EQ(plain_text::EntryOfDay(store, k, first), plain_text::EntryOfDay(store, k, first + count));
    }
  }
}

TEST(EntryOfTheDay, AShuffleNotTheAnthologysOrder) {
  std::vector<uint16_t> order = plain_text::DayOrder(312);
  ASSERT_EQ(order.size(), 312u);
  EXPECT_EQ(std::set<uint16_t>(order.begin(), order.end()).size(), 312u);
  // Neighbouring days seldom show neighbouring entries, which would usually share a category.
  int neighbours = 0;
  for (std::size_t i = 1; i < order.size(); ++i) neighbours += std::abs(order[i] - order[i - 1]) == 1;
  EXPECT_LT(neighbours, 10);
  // Fixed: the same on every machine and in every build, so everyone has the same entry on the same date;
  // a change here moves every user's entry of the day.
  EXPECT_EQ(std::vector<uint16_t>(order.begin(), order.begin() + 5), (std::vector<uint16_t>{108, 88, 99, 220, 203}));
  EXPECT_EQ(plain_text::EntryOfDay(EntryStore(), 0, 20'821), order[20'821 % 312]);
}

// The day is the local date's: each moment in the table falls on that day in that time zone.
TEST(EntryOfTheDay, TheDayIsTheLocalDate) {
  struct Case {
    const char* zone;
    std::time_t moment;
    int64_t day;
  };
  const Case cases[] = {
      {"UTC0", 0, 0},
      {"UTC0", 86'399, 0},
      {"UTC0", 86'400, 1},
      {"UTC0", -1, -1},
      {"WEST+5", 0, -1},       // 19:00 on 31 December 1969
      {"EAST-14", 36'000, 1},  // 00:00 on 2 January
      {"EAST-14", 35'999, 0},
      {"UTC0", 1'798'934'400, 20'821},                        // 3 January 2027
      {"CET-1CEST,M3.5.0,M10.5.0/3", 1'782'856'799, 20'634},  // 23:59:59 on 30 June 2026, summer time
      {"CET-1CEST,M3.5.0,M10.5.0/3", 1'782'856'800, 20'635},
  };
  const char* saved = std::getenv("TZ");
  std::string before = saved ? saved : "";
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.zone << " at " << c.moment);
    ::setenv("TZ", c.zone, 1);
    ::tzset();
    EXPECT_EQ(plain_text::LocalDay(c.moment), c.day);
  }
  if (saved)
    ::setenv("TZ", before.c_str(), 1);
  else
    ::unsetenv("TZ");
  ::tzset();
}

// Every entry that F, then R after R, stops on with a global search is listed by --find, and no other.
TEST(FindFromTheShell, AgreesWithTheFCommandOnEveryWordOfATable) {
  const std::string words[] = {"rain", "RAIN", "Rain", "love you", "I'm", "e", "the sea", ", and", "q", "qxzqj", "    ", ""};
  EntryStore store;
  for (const std::string& word : words) {
    SCOPED_TRACE("[" + word + "]");
    Browsing m;
    std::vector<Key> keys = Typed("f" + word, {key::Enter, key::Ch('g')});
    for (const Key& k : keys) m.host.Script.push_back(k);
    m.Run([&] { m.browser.CommandLoop(); });
    std::vector<uint16_t> found;
    // A search that finds nothing leaves SearchLine at 0; R goes on from the line after the last match.
    while (m.browser.SearchLine != 0) {
      if (found.empty() || found.back() != m.browser.CurrentEntry) found.push_back(m.browser.CurrentEntry);
      m.host.Type({key::Ch('r')});
      m.Run([&] { m.browser.CommandLoop(); });
    }
    std::string listed = plain_text::FoundList(store, 0, word);
    EXPECT_EQ(NumbersOf(listed), found);
    if (word == "rain") {
      EXPECT_GT(found.size(), 3u);
    }
  }
}

TEST(FindFromTheShell, InOneCategoryAndInTheTextsOwnCharacters) {
  EntryStore store;
  std::string all = plain_text::FoundList(store, 0, "rain");
  std::vector<uint16_t> everywhere = NumbersOf(all), inSecond;
  for (uint16_t n : everywhere)
    if (n >= 49 && n <= 98) inSecond.push_back(n);
  ASSERT_FALSE(inSecond.empty());
  EXPECT_EQ(NumbersOf(plain_text::FoundList(store, 2, "rain")), inSecond);
  // The heading follows the number as --titles prints it.
  std::string titles = plain_text::TitleList(store, 0);
  for (std::size_t start = 0; start < all.size(); start = all.find('\n', start) + 1) {
    std::string line = all.substr(start, all.find('\n', start) - start + 1);
    EXPECT_NE(titles.find(line), std::string::npos) << line;
  }
  // UTF-8 is read as the characters of the anthology; what it cannot hold is found nowhere.
  EXPECT_EQ(plain_text::FoundList(store, 0, "Rain"), all);
  EXPECT_EQ(plain_text::FoundList(store, 0, "caf\xc3\xa9"), "");
  EXPECT_EQ(plain_text::FoundList(store, 0, "r\xe2\x99\xa5"), "");
  EXPECT_EQ(plain_text::FoundList(store, 0, "\xff"), "");
}

TEST(FindFromTheShell, TextAsCodePage437) {
  struct Case {
    std::string utf8;
    bool converted;
    std::string bytes;
  };
  const Case cases[] = {
      {"rain", true, "rain"},
      {"", true, ""},
      {"caf\xc3\xa9", true, "caf\x82"},
      {"\xe2\x94\x80\xe2\x96\x88", true, "\xC4\xDB"},  // box drawing and a block
      {"\xe2\x99\xa5", true, "\x03"},                  // the heart of 03h
      {"\xe2\x82\xac", false, ""},                     // the euro: not in code page 437
      {"\xc3", false, ""},                             // cut short
      {"\xc0\xae", false, ""},                         // overlong
      {"\xff", false, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.utf8);
    std::optional<std::string> got = plain_text::Cp437(c.utf8);
    EXPECT_EQ(got.has_value(), c.converted);
    if (got) {
      EXPECT_EQ(*got, c.bytes);
    }
  }
}

TEST(Titles, NumberAlignedThenTheHeadingAsTheEntryPrints) {
  EntryStore store;
  std::string titles = plain_text::TitleList(store, 0);
  std::vector<uint16_t> numbers = NumbersOf(titles);
  ASSERT_EQ(numbers.size(), 312u);
  std::size_t start = 0;
  for (uint16_t n = 1; n <= 312; ++n) {
    SCOPED_TRACE(n);
    std::string line = titles.substr(start, titles.find('\n', start) - start);
    start = titles.find('\n', start) + 1;
    std::string number = std::to_string(n);
    std::string entry = plain_text::EntryText(store, n);
    EXPECT_EQ(line, std::string(3 - number.size(), ' ') + number + "  " + entry.substr(0, entry.find('\n')));
  }
  std::string humour = plain_text::TitleList(store, 11);
  EXPECT_EQ(humour.substr(0, 26), "303  Toast, Maid of Honor\n");
  EXPECT_EQ(NumbersOf(humour).size(), 10u);
}

TEST(FortuneFile, EveryEntryAsItPrintsEachFollowedByAPercentLine) {
  EntryStore store;
  std::string fortunes = plain_text::FortuneText(store);
  std::string expected;
  for (uint16_t n = 1; n <= 312; ++n) {
    std::string entry = plain_text::EntryText(store, n);
    // No line of an entry could be taken for the separator.
    EXPECT_EQ(("\n" + entry).find("\n%\n"), std::string::npos) << n;
    expected += entry + "%\n";
  }
  EXPECT_EQ(fortunes, expected);
}

}  // namespace
