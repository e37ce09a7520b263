// The F and R commands on the test host, mostly on the real anthology: where each search finds the
// text is worked out here by decoding every entry, so the tests do not hang on entry numbers.
// Screen positions are 1-based, column first; lines and match positions count from 1.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "store/generator/packer.h"
#include "test_host.h"

namespace {

const std::string Nowhere = "qxzqj";

struct Hit {
  uint16_t entry;
  uint16_t line;
  uint8_t position;
  bool operator==(const Hit&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Hit& h) {
  return out << "entry " << h.entry << " line " << h.line << " position " << int(h.position);
}

std::string Folded(std::string_view text) {
  std::string s(text);
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  return s;
}

// Every line that holds text, at its first occurrence, in entry and line order: where the searches stop.
std::vector<Hit> HitsOf(std::string_view text, const StoreData& data = BuiltInStore()) {
  EntryStore store(data);
  uint16_t count = static_cast<uint16_t>(store.VolumeEntryCount(1) + store.VolumeEntryCount(2));
  std::vector<Hit> hits;
  for (uint16_t n = 1; n <= count; ++n) {
    store.LoadEntry(n);
    for (uint16_t i = 1; i <= store.LineCount; ++i) {
      std::size_t at = Folded(store.EntryLines[i].View()).find(Folded(text));
      if (!text.empty() && at != std::string::npos) hits.push_back({n, i, static_cast<uint8_t>(at + 1)});
    }
  }
  return hits;
}

std::vector<Key> operator+(std::vector<Key> a, const std::vector<Key>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// F, the text, Enter, then the answer to the range question.
std::vector<Key> Find(std::string_view text, Key range = key::Enter) {
  return std::vector<Key>{key::Ch('f')} + Typed(text) + std::vector<Key>{key::Enter, range};
}
const std::vector<Key> Repeat = {key::Ch('r')};

// A browsing machine that marks where each run of the command loop began.
struct Searching : Browsing {
  explicit Searching(const DisplayProfile& profile = profiles::Vga(), const StoreData& store = BuiltInStore())
      : Browsing(1, profile, store), data(store) {}
  void Show(uint16_t entry) {
    browser.CurrentEntry = entry;
    program.store.LoadEntry(entry);
    browser.DrawEntry();
  }
  // Runs the command loop on keys until the script runs out.
  void Loop(const std::vector<Key>& keys) {
    frameMark = host.Frames.size();
    clockMark = host.Clock;
    pauseMark = host.Pauses.size();
    for (const Key& k : keys) host.Script.push_back(k);
    EXPECT_FALSE(Run([&] { browser.CommandLoop(); }));
  }
  // The frames presented by the last Loop that showed text on row 25 at column.
  std::vector<const TextPage*> FramesShowing(std::string_view text, int column) const {
    std::vector<const TextPage*> frames;
    for (std::size_t f = frameMark; f < host.Frames.size(); ++f) {
      bool shows = true;
      for (std::size_t i = 0; i < text.size(); ++i)
        shows &= host.Frames[f].CharAt(column + static_cast<int>(i), 25) == static_cast<uint8_t>(text[i]);
      if (shows) frames.push_back(&host.Frames[f]);
    }
    return frames;
  }
  std::vector<std::string> StatusRowsShowing(std::string_view text, int column) const {
    std::vector<std::string> rows;
    for (const TextPage* frame : FramesShowing(text, column)) {
      std::string row;
      for (int c = 1; c <= 80; ++c) row += static_cast<char>(frame->CharAt(c, 25));
      rows.push_back(row);
    }
    return rows;
  }

  void ExpectEntryLinesOnScreen() const {
    EntryStore fresh(data);
    fresh.LoadEntry(browser.CurrentEntry);
    EXPECT_EQ(program.store.LineCount, fresh.LineCount);
    for (std::size_t i = 1; i <= 25; ++i)
      EXPECT_EQ(program.store.EntryLines[i].View(), fresh.EntryLines[i].View()) << "line " << i;
  }
  void ExpectBars() const {
    EXPECT_EQ(Row(25), BottomBar(browser.CurrentEntry));
    EXPECT_EQ(Text(1, 1, 22), " Cordalune 1.9 reader ");
  }

  // The hit is on screen with the searched text marked and its characters as drawn.
  void ExpectFound(const Hit& hit, std::string_view text) const {
    SCOPED_TRACE(::testing::Message() << "expecting " << hit);
    EXPECT_EQ(browser.CurrentEntry, hit.entry);
    EXPECT_EQ(browser.SearchEntry, hit.entry);
    EXPECT_EQ(browser.SearchLine, hit.line);
    EXPECT_FALSE(browser.RepeatSearch);
    ExpectEntryLinesOnScreen();
    ExpectBars();
    const ShortString<80>& line = program.store.EntryLines[hit.line];
    int row = browser.TopRow + hit.line - 1;
    int lineStart = hit.line == 1 ? browser.TitleColumn : browser.BodyColumn + 1;
    uint8_t plain = hit.line == 1 ? 0x0C : 0x07;
    EXPECT_EQ(Text(lineStart, row, static_cast<int>(line.Length())), std::string(line.View()));
    int first = lineStart + hit.position - 1;
    for (int column = lineStart; column < lineStart + static_cast<int>(line.Length()); ++column) {
      bool marked = column >= first && column < first + static_cast<int>(text.size());
      EXPECT_EQ(Attr(column, row), marked ? browser.HighlightAttribute : plain) << "column " << column;
    }
  }

  // The message was shown alone on row 25 in yellow on black during a 1500 ms pause; then the screen came back.
  void ExpectFailed(std::string_view message, const TextPage& before) const {
    SCOPED_TRACE(message);
    int column = 1 + (80 - static_cast<int>(message.size())) / 2;
    std::string alone = std::string(column - 1, ' ') + std::string(message) + std::string(80 - column + 1 - message.size(), ' ');
    std::vector<std::string> shown = StatusRowsShowing(message, column);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0], alone);
    const TextPage* frame = FramesShowing(message, column).front();
    EXPECT_EQ(frame->AttrAt(column, 25), 0x0E);
    EXPECT_EQ(frame->AttrAt(column + static_cast<int>(message.size()) - 1, 25), 0x0E);
    EXPECT_EQ(frame->AttrAt(1, 25), 0x07);
    EXPECT_EQ(std::vector<unsigned>(host.Pauses.begin() + static_cast<long>(pauseMark), host.Pauses.end()),
              std::vector<unsigned>{1500});
    EXPECT_EQ(pc.Page().Bytes(), before.Bytes());
    EXPECT_EQ(browser.SearchLine, 0);
    EXPECT_FALSE(browser.RepeatSearch);
    ExpectEntryLinesOnScreen();
  }

  const StoreData& data;
  std::size_t frameMark = 0;
  unsigned long clockMark = 0;
  std::size_t pauseMark = 0;
};

// Category starts of the anthology: 1, 49, 99, 126, 139, 152, 174, 216, 261, 273, 303.
TEST(SearchRange, CategoryOfTheEntryOnScreen) {
  Searching m;
  struct Case {
    uint16_t current, first, last;
  };
  const Case cases[] = {{1, 1, 48},      {48, 1, 48},     {49, 49, 98},    {200, 174, 215},
                        {272, 261, 272}, {302, 273, 302}, {303, 303, 312}, {312, 303, 312}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.current);
    m.browser.CurrentEntry = c.current;
    EXPECT_EQ(m.browser.CategoryFirst(), c.first);
    EXPECT_EQ(m.browser.CategoryLast(), c.last);
  }
}

TEST(SearchQuestion, OffersTheRangeWithTheDefaultUnderTheCursor) {
  const std::vector<Key> ignored = {key::Ch('x'),  key::Space,     key::Home /* 47h, 'G' */,
                                    key::Ext('L'), key::Ext(0x1B), key::Ext(0x0D)};
  struct Case {
    const char* name;
    bool globalBefore;
    Key answer;
    bool globalAfter;
    bool searched;
  };
  const Case cases[] = {
      {"Enter keeps global", true, key::Enter, true, true},    {"Enter keeps local", false, key::Enter, false, true},
      {"g chooses global", false, key::Ch('g'), true, true},   {"G chooses global", false, key::Ch('G'), true, true},
      {"l chooses local", true, key::Ch('l'), false, true},    {"L chooses local", true, key::Ch('L'), false, true},
      {"Esc keeps the choice", false, key::Esc, false, false},
  };
  const std::vector<Hit> hits = HitsOf("dance");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Searching m;
    m.Show(180);
    TextPage before = m.pc.Page();
    m.browser.GlobalSearch = c.globalBefore;
    std::size_t asked = m.host.Shots.size() + 7;  // after F, five letters and Enter
    m.Loop(std::vector<Key>{key::Ch('f')} + Typed("dance") + std::vector<Key>{key::Enter} + ignored + std::vector<Key>{c.answer});
    for (std::size_t k = asked; k <= asked + ignored.size(); ++k) {
      const auto& shot = m.host.Shots[k];
      EXPECT_EQ(shot.Row(25),
                std::string(24, ' ') + "<G>lobal or <L>ocal search? " + (c.globalBefore ? "G" : "L") + std::string(27, ' '));
      EXPECT_EQ(shot.Page.AttrAt(25, 25), 0x07);
      EXPECT_EQ(shot.Page.AttrAt(53, 25), 0x07);
      EXPECT_EQ(shot.Cursor.Column, 53);
      EXPECT_EQ(shot.Cursor.Row, 25);
      EXPECT_TRUE(shot.Cursor.Visible);
    }
    EXPECT_EQ(m.browser.GlobalSearch, c.globalAfter);
    EXPECT_EQ(m.browser.SearchText, "dance");
    EXPECT_EQ(m.browser.SearchKey, "DANCE");
    EXPECT_FALSE(m.host.LastCursor.Visible);
    if (c.searched) {
      m.ExpectFound(c.globalAfter ? hits.front() : Hit{195, 1, 6}, "dance");
    } else {
      EXPECT_EQ(m.browser.CurrentEntry, 180);
      EXPECT_EQ(m.pc.Page().Bytes(), before.Bytes());
      m.ExpectEntryLinesOnScreen();
    }
  }
}

TEST(SearchQuestion, EscAtTheTextKeepsTheOldTextAndEscAtTheRangeKeepsTheNewOne) {
  Searching m;
  m.Show(180);
  m.Loop(Find("dance", key::Ch('l')));  // a local search: the choice a later R repeats
  ASSERT_EQ(m.browser.CurrentEntry, 195);
  TextPage before = m.pc.Page();
  m.Loop(std::vector<Key>{key::Ch('f'), key::Ch('x'), key::Esc});
  EXPECT_EQ(m.browser.SearchText, "dance");
  EXPECT_EQ(m.pc.Page().Bytes(), before.Bytes());

  m.Loop(Find("dragon", key::Esc));
  EXPECT_EQ(m.browser.SearchText, "dragon");
  EXPECT_EQ(m.browser.SearchKey, "DRAGON");
  EXPECT_FALSE(m.browser.GlobalSearch);
  EXPECT_EQ(m.pc.Page().Bytes(), before.Bytes());
  m.ExpectEntryLinesOnScreen();

  // R looks for the new text in the old range: a dragon elsewhere, none in the category on screen.
  ASSERT_FALSE(HitsOf("dragon").empty());
  for (const Hit& h : HitsOf("dragon")) ASSERT_FALSE(h.entry >= 174 && h.entry <= 215) << h;
  m.Loop(Repeat);
  m.ExpectFailed("- Repeat (local) search unsuccessful -", before);
}

TEST(Search, FindsTheFirstOccurrenceInItsRange) {
  struct Case {
    const char* name;
    uint16_t from;
    std::string text;
    Key range;
    uint16_t first, last;  // the range searched
    std::string failure;
  };
  const Case cases[] = {
      {"global, from the last entry", 312, "dance", key::Ch('g'), 1, 312, ""},
      {"global, from the middle", 180, "dance", key::Ch('g'), 1, 312, ""},
      {"capitals fold", 312, "DANCE", key::Ch('g'), 1, 312, ""},
      {"mixed case folds", 312, "dAnCe", key::Ch('g'), 1, 312, ""},
      {"local, from inside the category", 180, "dance", key::Ch('l'), 174, 215, ""},
      {"local, from the category's last entry", 215, "dance", key::Ch('l'), 174, 215, ""},
      {"local, second category", 60, "dance", key::Ch('l'), 49, 98, ""},
      {"local, found on the category's first entry", 60, "baker", key::Ch('l'), 49, 98, ""},
      {"local, found on the category's last entry", 265, "cliffs", key::Ch('l'), 261, 272, ""},
      {"local, stops before the next category's first entry", 10, "baker", key::Ch('l'), 1, 48, "- Local search unsuccessful -"},
      {"global, nowhere", 100, Nowhere, key::Ch('g'), 1, 312, "- Global search unsuccessful -"},
      {"global, found on entry 1 itself", 100, "freckles", key::Ch('g'), 1, 1, ""},
      // A near miss on the doubled last letter ("ss" of "glass") one place before the real one.
      {"global, after a near miss on a doubled letter", 100, "pass", key::Ch('g'), 1, 312, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<Hit> inRange;
    for (const Hit& h : HitsOf(c.text))
      if (h.entry >= c.first && h.entry <= c.last) inRange.push_back(h);
    ASSERT_EQ(inRange.empty(), !c.failure.empty());
    Searching m;
    m.Show(c.from);
    TextPage before = m.pc.Page();
    m.Loop(Find(c.text, c.range));
    if (c.failure.empty()) {
      m.ExpectFound(inRange.front(), c.text);
    } else {
      m.ExpectFailed(c.failure, before);
      EXPECT_EQ(m.browser.CurrentEntry, c.from);
    }
  }
}

TEST(Search, HighlightFollowsTheDisplayOnHeadingAndBody) {
  struct Case {
    DisplayProfile profile;
    uint8_t highlight;
  };
  const Case cases[] = {{profiles::Vga(), 0x30}, {profiles::Mono(), 0x70}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.profile.Name);
    Searching m(c.profile);
    ASSERT_EQ(m.browser.HighlightAttribute, c.highlight);
    m.Show(180);
    m.Loop(Find("dance", key::Ch('l')));
    m.ExpectFound({195, 1, 6}, "dance");  // "Last Dance at the Drill Hall": TitleColumn + 5
    EXPECT_EQ(m.Text(m.browser.TitleColumn + 5, m.browser.TopRow, 5), "Dance");
    EXPECT_EQ(m.Attr(m.browser.TitleColumn + 5, m.browser.TopRow), c.highlight);
    m.Loop(Repeat);
    m.ExpectFound({195, 2, 26}, "dance");  // "danced" first, the later "dance" on the line is not marked
    std::size_t later = m.program.store.EntryLines[2].View().find("dance", 26);
    ASSERT_NE(later, std::string_view::npos);
    EXPECT_EQ(m.Attr(m.browser.BodyColumn + 26, m.browser.TopRow + 1), c.highlight);
    EXPECT_EQ(m.Attr(m.browser.BodyColumn + static_cast<int>(later) + 1, m.browser.TopRow + 1), 0x07);
  }
}

TEST(SearchRepeat, WalksEveryOccurrenceInOrderAndStopsAtTheEnd) {
  struct Case {
    const char* name;
    uint16_t from;
    Key range;
    uint16_t first, last;
    std::string failure;
  };
  const Case cases[] = {
      {"global", 1, key::Ch('g'), 1, 312, "- Repeat (global) search unsuccessful -"},
      {"local", 180, key::Ch('l'), 174, 215, "- Repeat (local) search unsuccessful -"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<Hit> hits;
    for (const Hit& h : HitsOf("dance"))
      if (h.entry >= c.first && h.entry <= c.last) hits.push_back(h);
    bool sameEntryTwice = false;
    for (std::size_t i = 1; i < hits.size(); ++i) sameEntryTwice |= hits[i].entry == hits[i - 1].entry;
    ASSERT_TRUE(sameEntryTwice);  // R must go on within an entry

    Searching m;
    m.Show(c.from);
    m.Loop(Find("dance", c.range));
    m.ExpectFound(hits[0], "dance");
    for (std::size_t i = 1; i < hits.size(); ++i) {
      m.Loop(Repeat);
      m.ExpectFound(hits[i], "dance");
    }
    TextPage last = m.pc.Page();
    m.Loop(Repeat);  // no wrap-around to the first
    m.ExpectFailed(c.failure, last);
    EXPECT_EQ(m.browser.CurrentEntry, hits.back().entry);
    m.Loop(Repeat);  // SearchLine 0: the entry on screen is searched again from its first line
    auto firstOnScreen = std::find_if(hits.begin(), hits.end(), [&](const Hit& h) { return h.entry == hits.back().entry; });
    m.ExpectFound(*firstOnScreen, "dance");
  }
}

TEST(SearchRepeat, AfterPagingStartsOnTheEntryOnScreenAfterSearchLine) {
  Searching m;
  const std::vector<Hit> dance = HitsOf("dance");
  ASSERT_GT(dance[1].entry, dance[0].entry + 1);
  m.Loop(Find("dance"));
  m.ExpectFound(dance[0], "dance");
  m.Loop({key::PgDn, key::Ch('r')});  // the entry after, then onward
  m.ExpectFound(dance[1], "dance");

  // The last entry holds "court" on its heading only, above the line of the first court.
  const std::vector<Hit> court = HitsOf("court");
  ASSERT_EQ(court.back(), (Hit{312, 1, 1}));
  ASSERT_GT(court.front().line, 1);
  m.Loop(Find("court"));
  m.ExpectFound(court.front(), "court");
  m.Loop({key::End});
  TextPage last = m.pc.Page();
  m.Loop(Repeat);
  m.ExpectFailed("- Repeat (global) search unsuccessful -", last);
  m.Loop(Repeat);
  m.ExpectFound(court.back(), "court");
}

TEST(SearchRepeat, DoesNothingBeforeAnyText) {
  Searching m;
  m.Show(40);
  TextPage before = m.pc.Page();
  m.Loop(Repeat);
  EXPECT_EQ(m.host.Clock, m.clockMark);  // no failure pause: nothing was searched
  EXPECT_EQ(m.pc.Page().Bytes(), before.Bytes());
  EXPECT_EQ(m.browser.SearchEntry, 1);
  EXPECT_FALSE(m.browser.RepeatSearch);
}

// On a machine where each look for a key takes longer than a frame, every tenth entry presents the count
// written at the one before; each key waiting there is read.
TEST(Search, ProgressCountAtEveryTenthEntry) {
  auto counts = [](std::initializer_list<int> numbers) {
    std::vector<std::string> rows;
    for (int n : numbers) {
      std::string field = n == 0 ? "    " : std::string(4 - std::to_string(n).size(), ' ') + std::to_string(n);
      rows.push_back(std::string(31, ' ') + "Searching (" + field + ")" + std::string(33, ' '));
    }
    return rows;
  };
  std::vector<std::string> global = counts({0});
  for (int n = 10; n <= 300; n += 10) global.push_back(counts({n})[0]);
  struct Case {
    const char* name;
    uint16_t from;
    std::vector<Key> keys;
    std::vector<std::string> rows;
    std::string failure;
  };
  const Case cases[] = {
      {"global, from entry 1 to the end", 200, Find(Nowhere), global, "- Global search unsuccessful -"},
      {"empty text examines the whole range",
       200,
       {key::Ch('f'), key::Enter, key::Enter},
       global,
       "- Global search unsuccessful -"},
      {"local shows the entry numbers themselves", 60, Find(Nowhere, key::Ch('l')), counts({0, 50, 60, 70, 80}),
       "- Local search unsuccessful -"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Searching m;
    m.Show(c.from);
    TextPage before = m.pc.Page();
    m.host.PollCost = 20;
    for (int i = 0; i < 40; ++i) m.host.Typeahead.push_back(key::Ch('x'));
    m.Loop(c.keys);
    EXPECT_EQ(m.StatusRowsShowing("Searching (", 32), c.rows);
    EXPECT_EQ(m.host.Typeahead.size(), 40 - c.rows.size());
    for (std::size_t f = m.frameMark; f < m.host.Frames.size(); ++f)
      if (m.host.Frames[f].CharAt(32, 25) == 'S') {
        EXPECT_EQ(m.host.Frames[f].AttrAt(32, 25), 0x07);
        EXPECT_EQ(m.host.Frames[f].AttrAt(46, 25), 0x07);
      }
    m.ExpectFailed(c.failure, before);
  }
}

// Each look for a key takes longer than a frame here, so the frames show where the keys were read.
TEST(Search, KeysWaitingDuringTheSearch) {
  const std::vector<Hit> hits = HitsOf("dance");
  const int found = hits.front().entry;
  ASSERT_GT(found, 20);
  struct Case {
    const char* name;
    std::vector<Key> waiting;
    bool stopped;
    int last;  // the last entry looked at: a frame at every tenth entry up to it
  };
  const Case cases[] = {
      {"Esc at entry 10 stops", {key::Esc}, true, 10},
      {"another key is dropped", {key::Ch('x')}, false, found},
      {"an extended key of value 1Bh is no Esc", {key::Ext(0x1B)}, false, found},
      {"a dropped key, then Esc at entry 20", {key::Ch('x'), key::Esc}, true, 20},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Searching m;
    m.Show(5);
    TextPage before = m.pc.Page();
    m.host.PollCost = 20;
    for (const Key& k : c.waiting) m.host.Typeahead.push_back(k);
    m.Loop(Find("dance"));
    std::vector<std::string> progress, expected;
    for (const std::string& row : m.StatusRowsShowing("Searching (", 32)) progress.push_back(row.substr(42, 4));
    for (int e = 10; e <= c.last; e += 10)
      expected.push_back(e == 10 ? "    " : std::string(Browser::NumberText(e - 10, 4).View()));
    EXPECT_EQ(progress, expected);
    EXPECT_TRUE(m.host.Typeahead.empty());
    if (c.stopped) {
      EXPECT_EQ(m.browser.CurrentEntry, 5);
      EXPECT_EQ(m.browser.SearchLine, 0);
      EXPECT_EQ(m.pc.Page().Bytes(), before.Bytes());
      EXPECT_EQ(m.host.Pauses.size(), m.pauseMark);
      m.ExpectEntryLinesOnScreen();
      m.Loop(Repeat);  // SearchLine 0: from the first line of the entry on screen
    }
    m.ExpectFound(hits.front(), "dance");
    m.Loop({key::PgDn});  // a key typed after the search is the command loop's
    EXPECT_EQ(m.browser.CurrentEntry, hits.front().entry + 1);
  }
}

TEST(Search, AKeyWaitingIsLeftAloneWhenNoTenthEntryIsReached) {
  Searching m;
  m.Show(180);
  m.Loop(Find("dance", key::Ch('l')));
  m.host.Typeahead.push_back(key::Esc);
  m.Loop(Repeat);  // on within the same entry: no tenth entry passed
  m.ExpectFound({195, 2, 26}, "dance");
  EXPECT_EQ(m.host.Typeahead.size(), 1u);
}

// A two-volume store with code page 437 letters: every code byte expands to itself.
struct HighLetterStore {
  PackedVolume first, second;
  std::array<uint8_t, store_format::ExpansionCount * store_format::ExpansionSize> table;
  StoreData data;

  HighLetterStore() {
    ExpansionList identity;
    for (int b = store_format::FirstCode; b <= store_format::LastCode; ++b)
      identity.push_back(std::string(1, static_cast<char>(b)));
    table = ExpansionTableBytes(identity);
    auto entry = [](std::vector<std::string> lines) { return SourceEntry{1, std::move(lines)}; };
    first = PackVolume(
        {SourceCategory{"a", {entry({"One", "big \x8E here", "end"}), entry({"Two", "small \x84 here", "\xE1 sharp"})}}}, {});
    second = PackVolume({SourceCategory{"b", {entry({"Three", "\xC1 and a", "z"})}}}, {});
    data = StoreData{{StoreVolume{first.Index, first.Text}, StoreVolume{second.Index, second.Text}}, table};
  }
};

TEST(Search, OnlyLettersAToZFoldAndOtherBytesMatchThemselves) {
  HighLetterStore store;
  struct Case {
    const char* name;
    std::string text;
    Hit expected;
  };
  const Case cases[] = {
      {"a with diaeresis is not its capital", "\x84", {2, 2, 7}},
      {"capital A with diaeresis", "\x8E", {1, 2, 5}},
      {"C1h is not E1h with bit 5 cleared", "\xC1", {3, 2, 1}},
      {"E1h", "\xE1 SHARP", {2, 3, 1}},
      {"a to z still fold", "SMALL", {2, 2, 1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(HitsOf(c.text, store.data).front(), c.expected);
    Searching m(profiles::Vga(), store.data);
    ASSERT_EQ(m.browser.EntryCount, 3);
    // The editor takes only 20h-7Dh, so the text is set as F would have left it and R runs the search.
    m.browser.SearchText = c.text;
    m.browser.SearchKey = Folded(c.text);
    m.browser.SearchLine = 0;
    m.Loop(Repeat);
    m.ExpectFound(c.expected, c.text);
  }
}

}  // namespace
