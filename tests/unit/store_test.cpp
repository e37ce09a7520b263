// The store: the generator's rules on small fixtures, the decoder's byte rules on hand-made
// volumes, and a round trip of the whole anthology through generator and decoder.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <sstream>

#include "store/entry_store.h"
#include "store/generator/anthology.h"
#include "store/generator/packer.h"

namespace {

std::string ErrorsOf(const std::string& text) {
  std::vector<std::string> errors;
  ParseCategory("cat.txt", text, errors);
  std::string all;
  for (const auto& e : errors) all += e + "\n";
  return all;
}

TEST(AnthologyRules, EachBrokenRuleIsReportedWithFileAndLine) {
  struct Case {
    const char* name;
    std::string text;
    std::string expected;  // part of the message; empty: no error
  };
  const std::string ok = "Heading\nline one\nline two\nline three\n";
  const std::string body60 = "\n" + std::string(60, 'x') + "\na\nb\n";
  auto entryOfLines = [](int count) {
    std::string s = "Heading\n";
    for (int i = 1; i < count; ++i) s += "line\n";
    return s;
  };
  const std::string body25 = "\n" + std::string(25, 'x') + "\n" + std::string(25, 'y') + "\n" + std::string(25, 'z') + "\n";
  const Case cases[] = {
      {"well formed, trailing %", ok + "%\n" + ok + "%\n", ""},
      {"too few lines", "Heading\none\ntwo\n", "cat.txt:1: entry has 3 lines"},
      {"too many lines",
       "Heading\n" + std::string(23, 'x') + "\n" +
           [] {
             std::string s;
             for (int i = 0; i < 22; ++i) s += "line\n";
             return s;
           }(),
       "entry has 24 lines"},
      {"line of 80 is too long", "Heading\none\n" + std::string(80, 'x') + "\nthree\n", "cat.txt:3: line of 80 characters"},
      {"TAB in the text", "Heading\none\n\tindented\nthree\n",
       "cat.txt:3: byte 09h is not allowed (printable ASCII 20h-7Ch only; indent with blanks)"},
      {"line of 79 is fine", "Heading\none\n" + std::string(79, 'x') + "\nthree\n", ""},
      {"22 lines are fine", entryOfLines(22), ""},
      {"23 lines are too many", entryOfLines(23), "cat.txt:1: entry has 23 lines; it must have 4 to 22, heading included"},
      {"tilde reserved", "Heading\no~ne\ntwo\nthree\n", "cat.txt:2: byte 7Eh"},
      {"closing brace reserved", "Heading\none\ntwo}\nthree\n", "cat.txt:3: byte 7Dh"},
      {"CR line ends", "Heading\r\none\ntwo\nthree\n", "use LF line ends"},
      {"high byte", "Heading\none \xE9\ntwo\nthree\n", "byte E9h"},
      {"percent before the first entry", "%\n" + ok, "cat.txt:1: '%' with no entry"},
      {"empty line after heading", "Heading\n\ntwo\nthree\n", "cat.txt:2: empty line right after the heading"},
      {"empty line at the end", "Heading\none\ntwo\n\n%\n", "cat.txt:4: empty line at the end"},
      {"heading starting with a slash", "/Heading\none\ntwo\nthree\n", "heading begins with '/'"},
      {"heading off the screen", std::string(80, 'H') + "\none\ntwo\nthree\n", "off the screen"},
      {"control byte just below blank", "Heading\none\x1F\ntwo\nthree\n", "cat.txt:2: byte 1Fh"},
      {"heading of blanks only", "   \none\ntwo\nthree\n", "cat.txt:1: empty heading"},
      {"TAB in a heading", "Head\ting\none\ntwo\nthree\n", "cat.txt:1: byte 09h"},
      // Under three body lines of 25 the heading is placed at column 3: 78 characters end in column 80.
      {"heading ending in column 80", std::string(78, 'H') + body25, ""},
      {"heading ending in column 81", std::string(79, 'H') + body25, "columns 3 to 81, off the screen"},
      // Under a body of 60, 1 and 1 characters a heading of 65 starts in column 1, one of 66 in column 0.
      {"heading starting in column 1", std::string(65, 'H') + body60, ""},
      {"heading starting in column 0", std::string(66, 'H') + body60, "columns 0 to 65"},
      // The blanks the decoder drops take no room.
      {"blanks before a heading starting in column 1", "   " + std::string(65, 'H') + body60, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string errors = ErrorsOf(c.text);
    if (c.expected.empty())
      EXPECT_EQ(errors, "");
    else
      EXPECT_NE(errors.find(c.expected), std::string::npos) << errors;
  }
}

TEST(AnthologyRules, AnthologyWideRules) {
  auto category = [](std::vector<std::vector<std::string>> entries) {
    SourceCategory c{"f.txt", {}};
    int line = 1;
    for (auto& lines : entries) {
      c.Entries.push_back({line, lines});
      line += static_cast<int>(lines.size()) + 1;
    }
    return c;
  };
  AnthologyLimits limits{0, 1000, false};
  std::vector<std::string> errors;
  CheckAnthology({category({{"  Blank", "a b", "c", "d"}, {"Other", "a", "b", "c"}})}, limits, errors);
  EXPECT_TRUE(errors.empty());

  errors.clear();
  CheckAnthology({category({{"Same", "a", "b", "c"}, {"Same", "x", "y", "z"}})}, limits, errors);
  ASSERT_EQ(errors.size(), 2u);  // duplicate heading, no blank heading
  EXPECT_NE(errors[0].find("f.txt:6: heading \"Same\" is already used at f.txt:1"), std::string::npos);

  errors.clear();
  CheckAnthology({category({{" A", "a", "b", "c"}, {" B", "a", "b", "c"}})}, AnthologyLimits{0, 10, false}, errors);
  ASSERT_EQ(errors.size(), 2u);
  EXPECT_NE(errors[0].find("a second heading begins with blanks"), std::string::npos);
  EXPECT_NE(errors[1].find("bytes of text"), std::string::npos);

  // The size counts every line with its line end: 28 bytes here, accepted only by limits that hold 28.
  auto good = category({{"  Blank", "a b", "c", "d"}, {"Other", "a", "b", "c"}});
  const std::pair<std::size_t, std::size_t> limitCases[] = {{28, 28}, {29, 100}, {0, 27}};
  for (auto [low, high] : limitCases) {
    SCOPED_TRACE(std::to_string(low) + " to " + std::to_string(high));
    errors.clear();
    CheckAnthology({good}, AnthologyLimits{low, high, false}, errors);
    if (low == 28)
      EXPECT_TRUE(errors.empty());
    else
      EXPECT_EQ(errors, std::vector<std::string>{"anthology: 28 bytes of text; it must hold " + std::to_string(low) + " to " +
                                                 std::to_string(high)});
  }
}

TEST(AnthologyRules, NoTwoEntriesShareSixWords) {
  struct Case {
    const char* name;
    std::vector<std::string> first, second;  // two entries, in f1.txt and f2.txt, each with its heading at line 1
    std::string expected;                    // the whole message; empty: no error
  };
  const Case cases[] = {
      {"six words across lines, case and punctuation apart",
       {"One", "We walked down to the", "river at dawn", "and back"},
       {"Two", "Then: we WALKED, down to", "the river!", "end"},
       "f2.txt:2: shares 6 words with f1.txt:2: \"we walked down to the river\"; entries may share at most 5"},
      {"five words", {"One", "we walked down to the", "sea"}, {"Two", "we walked down to the", "hill"}, ""},
      {"a longer run is reported whole, once",
       {"One", "so the cat sat on the mat all day"},
       {"Two", "a", "cat sat on the mat all day long"},
       "f2.txt:3: shares 7 words with f1.txt:2: \"cat sat on the mat all day\"; entries may share at most 5"},
      {"quotation marks are no part of a word",
       {"One", "'Do not go there now,' she said"},
       {"Two", "do not go there now she", "x"},
       "f2.txt:2: shares 6 words with f1.txt:2: \"do not go there now she\"; entries may share at most 5"},
      {"an apostrophe inside is", {"One", "I don't know what to do"}, {"Two", "I dont know what to do"}, ""},
      {"a hyphen parts words",
       {"One", "a well-known tune we all sang"},
       {"Two", "well known tune we all sang"},
       "f2.txt:2: shares 6 words with f1.txt:2: \"well known tune we all sang\"; entries may share at most 5"},
      // Runs are told apart by all six words: one that shares only the first five with an earlier run hides nothing.
      {"a run that begins like an earlier one",
       {"One", "we walked down to the sea", "we walked down to the river"},
       {"Two", "we walked down to the river"},
       "f2.txt:2: shares 6 words with f1.txt:3: \"we walked down to the river\"; entries may share at most 5"},
      {"one entry may repeat itself",
       {"One", "round and round the garden we go", "round and round the garden we go"},
       {"Two", "x"},
       ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> errors;
    CheckAnthology({SourceCategory{"f1.txt", {{1, c.first}}}, SourceCategory{"f2.txt", {{1, c.second}}}},
                   AnthologyLimits{0, 1000, false}, errors);
    std::vector<std::string> shared;
    for (const auto& e : errors)
      if (e.find("shares") != std::string::npos) shared.push_back(e);
    EXPECT_EQ(shared, c.expected.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.expected});
  }
}

// A hand-made store: volume 1 holds entries 1-2 (one category), volume 2 entry 3 (a second category).
struct FixtureStore {
  std::vector<uint8_t> index1 = std::vector<uint8_t>(656, 0), index2 = std::vector<uint8_t>(656, 0);
  std::vector<uint8_t> text1, text2;
  std::array<uint8_t, 768> expansions{};
  StoreData data;

  static void Word(std::vector<uint8_t>& index, std::size_t at, uint16_t value) {
    index[at] = value & 0xFF;
    index[at + 1] = value >> 8;
  }
  static std::vector<uint8_t> Bytes(std::string_view s) { return {s.begin(), s.end()}; }

  explicit FixtureStore(std::string_view entry2 = "\x7F line\r\xFF\r") {
    // Entry 1 starts with its category marker at offset 0; entry 2 after the separating CR.
    std::string t1 = std::string("~\r  /Head one\r") + "a/b \tc\r" + "}";
    uint16_t second = static_cast<uint16_t>(t1.size());
    t1 += std::string("\r") + "\n//Second\r" + std::string(entry2) + "}\r";
    text1 = Bytes(t1);
    text1.insert(text1.end(), 3, 0);
    text2 = Bytes(std::string("~\rThird\rx~y\x03\x10z\r}\r"));
    text2.insert(text2.end(), 3, 0);
    Word(index1, 0, 2);
    Word(index1, 2, 0);
    Word(index1, 4, second);
    index1[602] = 1;
    Word(index1, 603, 1);
    Word(index2, 0, 1);
    Word(index2, 2, 0);
    index2[602] = 1;
    Word(index2, 603, 1);
    expansions[0] = 3;  // code 7Fh expands to "the"
    expansions[1] = 't';
    expansions[2] = 'h';
    expansions[3] = 'e';
    data = StoreData{{StoreVolume{index1, text1}, StoreVolume{index2, text2}}, expansions};
  }
};

std::vector<std::string> Lines(const EntryStore& store) {
  std::vector<std::string> lines;
  for (std::size_t i = 1; i <= store.LineCount; ++i) lines.emplace_back(store.EntryLines[i].View());
  return lines;
}

TEST(Decoder, ByteRulesOnAFixture) {
  FixtureStore fixture;
  EntryStore store(fixture.data);
  using L = std::vector<std::string>;
  struct Case {
    uint16_t entry;
    int volume;
    L lines;
  };
  const Case cases[] = {
      // marker skipped, blanks and slashes before the heading dropped, later ones kept, TAB as eight blanks
      {1, 1, L{"Head one", "a/b " + std::string(8, ' ') + "c", ""}},
      // separating CR and LF skipped, code byte expanded, FFh kept as a character
      {2, 1, L{"Second", "the line", "\xFF", ""}},
      // the first entry of volume 2; '~', 03h and 10h inside a line vanish
      {3, 2, L{"Third", "xyz", ""}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("entry " + std::to_string(c.entry));
    store.LoadEntry(c.entry);
    EXPECT_EQ(store.CurrentVolume, c.volume);
    EXPECT_EQ(Lines(store), c.lines);
    for (std::size_t i = store.LineCount + 1; i <= 25; ++i) EXPECT_TRUE(store.EntryLines[i].Empty());
  }
  CategoryStartArray starts;
  store.LoadCategoryStarts(starts);
  EXPECT_EQ(starts[1], 1);
  EXPECT_EQ(starts[2], 3);
  EXPECT_EQ(starts[3], 0);
}

TEST(Decoder, EveryKindOfByteInsideALine) {
  struct Case {
    const char* name;
    std::string bytes;  // the second line of entry 2, through its CR
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"LF after CR is no line break", "a\r\nb\r", {"a", "b"}},
      {"LF alone is no line break", "a\nb\r", {"ab"}},
      {"03h-06h, 10h, 11h and ~ vanish", std::string("x\x03\x04\x05\x06\x10\x11~y\r"), {"xy"}},
      {"other control bytes stay",
       std::string("\x01\x02\x07\x08\x0B\x0C\x0E\x0F\x12\r"),
       {std::string("\x01\x02\x07\x08\x0B\x0C\x0E\x0F\x12")}},
      {"blanks and slashes inside stay", " /a/ \r", {" /a/ "}},
      {"TAB is eight blanks wherever it stands", "a\tb\t\r", {"a" + std::string(8, ' ') + "b" + std::string(8, ' ')}},
      {"the last code byte and FFh", "\xFE\xFF\r", {"end\xFF"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FixtureStore fixture(c.bytes);
    fixture.expansions[127 * 6] = 3;  // code FEh expands to "end"
    fixture.expansions[127 * 6 + 1] = 'e';
    fixture.expansions[127 * 6 + 2] = 'n';
    fixture.expansions[127 * 6 + 3] = 'd';
    EntryStore store(fixture.data);
    store.LoadEntry(2);
    std::vector<std::string> expected{"Second"};
    expected.insert(expected.end(), c.lines.begin(), c.lines.end());
    expected.push_back("");
    EXPECT_EQ(Lines(store), expected);
  }
}

TEST(Decoder, TabAtTheStartOfALineIsNotSkipped) {
  FixtureStore fixture("\tindented\r");
  EntryStore store(fixture.data);
  store.LoadEntry(2);
  EXPECT_EQ(Lines(store), (std::vector<std::string>{"Second", "        indented", ""}));
}

// EntryLines holds 25 lines: past the 24th line break the decoder counts no more lines, and all the
// rest of the entry runs on in line 25, cut at its 80 characters.
TEST(Decoder, LinesPastTheTwentyFifthRunOnInTheLast) {
  auto bodyLine = [](int i, std::size_t width) {
    std::string text = "line " + std::to_string(i);
    return text + std::string(width > text.size() ? width - text.size() : 0, '.');
  };
  struct Case {
    const char* name;
    int bodyLines;      // after the heading, each ending in CR: the entry holds bodyLines + 1 line breaks
    std::size_t width;  // each body line padded to this many characters
    std::string last;   // line 25
  };
  std::string runOn;
  for (int i = 24; i <= 99; ++i) runOn += bodyLine(i, 20);
  const Case cases[] = {
      {"24 breaks: 25 lines, the last one empty", 23, 0, ""},
      {"25 breaks: line 25 is the 25th line", 24, 0, "line 24"},
      {"30 breaks: every line past the 24th break joins line 25", 29, 0, "line 24line 25line 26line 27line 28line 29"},
      {"100 breaks: the joined lines are cut at 80 characters", 99, 20, runOn.substr(0, 80)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string body;
    for (int i = 1; i <= c.bodyLines; ++i) body += bodyLine(i, c.width) + "\r";
    FixtureStore fixture(body);
    EntryStore store(fixture.data);
    store.LoadEntry(2);
    ASSERT_EQ(store.LineCount, 25);
    std::vector<std::string> expected{"Second"};
    for (int i = 1; i <= 23; ++i) expected.push_back(bodyLine(i, c.width));
    expected.push_back(c.last);
    EXPECT_EQ(Lines(store), expected);
    // The next entry is decoded whole over what the long one left.
    store.LoadEntry(1);
    EXPECT_EQ(Lines(store), (std::vector<std::string>{"Head one", "a/b " + std::string(8, ' ') + "c", ""}));
    for (std::size_t i = store.LineCount + 1; i <= 25; ++i) EXPECT_TRUE(store.EntryLines[i].Empty()) << "line " << i;
  }
}

TEST(Decoder, SelectVolumeSplitsAtTheFirstVolumesCount) {
  FixtureStore fixture;
  EntryStore store(fixture.data);
  EXPECT_EQ(store.SelectVolume(2), 2);
  EXPECT_EQ(store.CurrentVolume, 1);
  EXPECT_EQ(store.SelectVolume(3), 1);
  EXPECT_EQ(store.CurrentVolume, 2);
}

TEST(Packer, OptimalParseBeatsGreedyLongestMatch) {
  // Greedy would take "abc" then pay for "d" and "e" literally (3 bytes); "ab" + "cde" takes 2.
  ExpansionList expansions = {"abc", "ab", "cde"};
  LineEncoder encoder(expansions);
  EXPECT_EQ(encoder.Encode("abcde"), "\x80\x81");
  // Leading blanks kept literal, a TAB stays a TAB.
  EXPECT_EQ(encoder.Encode("  abc\tab", 2), "  \x7F\t\x80");
}

TEST(Packer, AHeadingsLeadingBlanksStayBlanksEvenWhereACodeWouldBeCheaper) {
  // The decoder skips a heading's leading blanks and slashes as plain bytes, so no code may start among them.
  EXPECT_EQ(LiteralPrefix("  Title"), 2u);
  EXPECT_EQ(LiteralPrefix(" /Title"), 2u);
  EXPECT_EQ(LiteralPrefix("Title"), 0u);
  EXPECT_EQ(LiteralPrefix("   "), 3u);
  ExpansionList expansions = {"  Ti", " Ti", "tle"};
  LineEncoder encoder(expansions);
  EXPECT_EQ(encoder.Encode("  Title", LiteralPrefix("  Title")), "  Ti\x81");
  EXPECT_EQ(encoder.Encode("  Title"), "\x7F\x81");  // in any other line the cheapest codes are taken
}

TEST(Packer, LayoutOfAVolume) {
  SourceCategory first{"a", {{1, {"One", "x"}}, {3, {"Two", "y"}}}};
  SourceCategory second{"b", {{1, {"Three", "z"}}}};
  PackedVolume v = PackVolume({first, second}, {});
  std::string text(v.Text.begin(), v.Text.end());
  EXPECT_EQ(text, std::string("~\rOne\rx\r}\rTwo\ry\r}\r~\rThree\rz\r}\r") + std::string(3, '\0'));
  EXPECT_EQ(v.PackedSize, v.RawSize);
  auto word = [&](std::size_t at) { return v.Index[at] | (v.Index[at + 1] << 8); };
  EXPECT_EQ(word(0), 3);
  EXPECT_EQ(word(2), 0);
  EXPECT_EQ(word(4), 9);  // the CR after entry 1's '}'
  EXPECT_EQ(word(6), 17);
  EXPECT_EQ(word(8), 0x2020);
  EXPECT_EQ(v.Index[602], 2);
  EXPECT_EQ(word(603), 1);
  EXPECT_EQ(word(605), 3);
  EXPECT_EQ(word(607), 0x2020);
  for (std::size_t i = 643; i < 656; ++i) EXPECT_EQ(v.Index[i], 0);
}

TEST(Packer, AVolumeFitsTheIndexRecordUpToItsLimits) {
  struct Case {
    std::size_t bytes;
    int entries, categories;
    bool fits;
  };
  const Case cases[] = {
      {65535, 300, 20, true},
      {65536, 1, 1, false},
      {100, 301, 1, false},
      {100, 1, 21, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.bytes) + " bytes, " + std::to_string(c.entries) + " entries, " + std::to_string(c.categories) +
                 " categories");
    PackedVolume v;
    v.PackedSize = c.bytes;
    v.Entries = c.entries;
    v.Categories = c.categories;
    EXPECT_EQ(FitsStore(v), c.fits);
  }
  SourceCategory two{"a", {{1, {"One", "x"}}}};
  EXPECT_EQ(PackVolume({two, two}, {}).Categories, 2);
}

// The decoder drops blanks and slashes before a heading only while they are plain bytes: a code that
// held them would bring them onto the screen.
TEST(Packer, BlanksAndSlashesBeforeAHeadingStayLiteral) {
  ExpansionList expansions = {"  ", " /", "/ ", " A", "Ab"};
  SourceCategory category{"a", {{1, {" / Ab", "  Ab", " /x"}}, {5, {"  Ab", "y"}}}};
  PackedVolume v = PackVolume({category}, expansions);
  std::string text(v.Text.begin(), v.Text.begin() + v.PackedSize);
  EXPECT_EQ(text, "~\r / \x83\r\x7F\x83\r\x80x\r}\r  \x83\ry\r}\r");

  auto table = ExpansionTableBytes(expansions);
  StoreData data{{StoreVolume{v.Index, v.Text}, StoreVolume{v.Index, v.Text}}, table};
  EntryStore store(data);
  store.LoadEntry(1);
  EXPECT_EQ(Lines(store), (std::vector<std::string>{"Ab", "  Ab", " /x", ""}));
  store.LoadEntry(2);
  EXPECT_EQ(Lines(store), (std::vector<std::string>{"Ab", "y", ""}));
}

TEST(Packer, ExpansionsStayInsideARunOfCodeableCharacters) {
  // Across a TAB or a line end "ab\tab" and "abab" would save more than "ab", but no code may span them.
  std::vector<std::string> lines(50, "ab\tab");
  EXPECT_EQ(ChooseExpansions(lines), ExpansionList{"ab"});
}

std::size_t PackedBytes(const std::vector<std::string>& lines, const ExpansionList& expansions) {
  LineEncoder encoder(expansions);
  std::size_t total = 0;
  for (const auto& line : lines) total += encoder.Encode(line).size();
  return total;
}

// On texts where taking the best single string first goes astray, the swap search still ends with a pair
// that no other pair of candidates beats.
TEST(Packer, TwoSlotTableIsTheBestPair) {
  const std::vector<std::string> cases[] = {
      {"bbaa", "baabbabb"},  // the best first pick is bba; bbabb and baa do better together
      {"baaab", "babaabbaab"},
      {"baba", "baabbababa"},
  };
  for (const auto& lines : cases) {
    SCOPED_TRACE(lines[1]);
    std::vector<std::string> candidates;
    for (const auto& line : lines)
      for (std::size_t i = 0; i < line.size(); ++i)
        for (std::size_t length = 2; length <= 5 && i + length <= line.size(); ++length)
          candidates.push_back(line.substr(i, length));
    std::size_t best = SIZE_MAX;
    for (const auto& a : candidates)
      for (const auto& b : candidates)
        if (a != b) best = std::min(best, PackedBytes(lines, {a, b}));
    ExpansionList chosen = ChooseExpansions(lines, 2);
    ASSERT_EQ(chosen.size(), 2u);
    EXPECT_EQ(PackedBytes(lines, chosen), best);
  }
}

// The whole anthology, decoded from the built-in store, equals its source files.
TEST(Anthology, EveryEntryRoundTripsThroughTheStore) {
  std::vector<std::string> errors;
  auto categories = ReadAnthology(ANTHOLOGY_DIR, AnthologyLimits{}, errors);
  ASSERT_TRUE(errors.empty()) << errors.front();
  EntryStore store;
  ASSERT_EQ(store.VolumeEntryCount(1) + store.VolumeEntryCount(2), 312);
  uint16_t n = 0;
  for (const auto& category : categories) {
    for (const auto& entry : category.Entries) {
      store.LoadEntry(++n);
      std::vector<std::string> expected;
      for (const auto& line : entry.Lines) {
        std::string shown;
        for (char c : line) shown += c == '\t' ? std::string(8, ' ') : std::string(1, c);
        expected.push_back(expected.empty() ? ShownHeading(shown) : shown);
      }
      expected.push_back("");
      ASSERT_EQ(Lines(store), expected) << category.File << ":" << entry.Line;
    }
  }
  // Categories 1-5 form volume 1 and 6-11 volume 2.
  EXPECT_EQ(store.VolumeEntryCount(1), 151);
  EXPECT_EQ(BuiltInStore().Volumes[0].Index[602], 5);
  EXPECT_EQ(BuiltInStore().Volumes[1].Index[602], 6);
  CategoryStartArray starts;
  store.LoadCategoryStarts(starts);
  const uint16_t want[11] = {1, 49, 99, 126, 139, 152, 174, 216, 261, 273, 303};
  for (int i = 0; i < 11; ++i) EXPECT_EQ(starts[i + 1], want[i]) << "category " << i + 1;
}

// Both volumes together, through their final CRs, against the same layout stored literally.
TEST(Anthology, PacksToAtMostFiftyFivePointFivePercent) {
  std::vector<std::string> errors;
  auto categories = ReadAnthology(ANTHOLOGY_DIR, AnthologyLimits{}, errors);
  ASSERT_TRUE(errors.empty()) << errors.front();
  auto split = categories.begin() + 5;
  std::size_t raw = PackVolume({categories.begin(), split}, {}).RawSize + PackVolume({split, categories.end()}, {}).RawSize;
  const StoreData& data = BuiltInStore();
  std::size_t packed = data.Volumes[0].Text.size() + data.Volumes[1].Text.size() - 2 * 3;
  EXPECT_LE(packed * 1000, raw * 555) << packed << " of " << raw;
}

TEST(Anthology, ExpansionTableKeepsTheStoreRules) {
  const StoreData& data = BuiltInStore();
  for (std::size_t k = 0; k < 128; ++k) {
    SCOPED_TRACE("expansion " + std::to_string(k));
    const uint8_t* e = &data.Expansions[k * 6];
    ASSERT_GE(e[0], 2);
    ASSERT_LE(e[0], 5);
    for (int i = 1; i <= e[0]; ++i) EXPECT_TRUE(e[i] >= 0x20 && e[i] <= 0x7E && e[i] != '~' && e[i] != '}');
    for (int i = e[0] + 1; i <= 5; ++i) EXPECT_EQ(e[i], 0);
  }
}

}  // namespace
