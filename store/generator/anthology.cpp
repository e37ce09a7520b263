// The anthology's rules, checked at build time so the program can trust its store.
#include "store/generator/anthology.h"

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iomanip>
#include <map>
#include <sstream>
#include <unordered_map>

#include "platform/ascii_case.h"
#include "store/entry_layout.h"

namespace {

// Reads the category files, splits them into entries and gathers what breaks the rules as messages
// in one list, going on after a fault so that one run reports many. ReadAnthology leads: for each
// file ParseCategory cuts the text at '%' lines and passes every entry to CheckEntry, and
// CheckAnthology then compares entries across all files. Entries are returned even when they break
// rules, so the caller has to look at the error list before using them.
constexpr int MinLines = 4;
constexpr int MaxLines = 22;  // a 24-row terminal hides row 2 or row 24 of the page; 22 lines leave one of them blank
// A line of 79 starts at column (80 - 79) / 2 + 1 = 1 and ends at column 79.
constexpr int MaxBodyLength = 79;

std::string Where(const std::string& file, int line) { return file + ":" + std::to_string(line) + ": "; }

// Needs an entry with at least one line; ParseCategory keeps no others.
void CheckEntry(const std::string& file, const SourceEntry& entry, std::vector<std::string>& errors) {
  const auto& lines = entry.Lines;
  int count = static_cast<int>(lines.size());
  if (count < MinLines || count > MaxLines)
    errors.push_back(Where(file, entry.Line) + "entry has " + std::to_string(count) + " lines; it must have " +
                     std::to_string(MinLines) + " to " + std::to_string(MaxLines) + ", heading included");
  std::string heading = ShownHeading(lines[0]);
  if (heading.empty()) errors.push_back(Where(file, entry.Line) + "empty heading");
  // Looks at the raw line, since ShownHeading has already removed the '/'. A heading of nothing
  // but '/' gets this message and the one for an empty heading.
  if (lines[0].find_first_not_of(' ') != std::string::npos && lines[0][lines[0].find_first_not_of(' ')] == '/')
    errors.push_back(Where(file, entry.Line) + "heading begins with '/', which the decoder drops");
  if (count > 1 && lines[1].empty()) errors.push_back(Where(file, entry.Line + 1) + "empty line right after the heading");
  if (count > 1 && lines.back().empty())
    errors.push_back(Where(file, entry.Line + count - 1) + "empty line at the end of an entry");
  for (int i = 1; i < count; ++i) {
    int length = static_cast<int>(lines[i].size());
    if (length > MaxBodyLength)
      errors.push_back(Where(file, entry.Line + i) + "line of " + std::to_string(length) + " characters; at most " +
                       std::to_string(MaxBodyLength));
  }
  // Measures the lines as the decoder will give them, so that LayOutEntry gets the lengths the
  // screen will see: the heading without its leading blanks.
  std::vector<int> lengths{static_cast<int>(heading.size())};
  for (int i = 1; i < count; ++i) lengths.push_back(static_cast<int>(lines[i].size()));
  lengths.push_back(0);  // the empty line after the final line break
  EntryLayout layout = LayOutEntry(lengths);
  // A heading of 20 over three lines of 40 gives an average of 24, body column 21 and title column
  // 21 + (24 + 40) / 4 - 10 = 27, so the heading ends at column 46.
  int last = layout.TitleColumn + static_cast<int>(heading.size()) - 1;
  if (layout.TitleColumn < 1 || last > 80)
    errors.push_back(Where(file, entry.Line) + "heading would stand in columns " + std::to_string(layout.TitleColumn) + " to " +
                     std::to_string(last) + ", off the screen; shorten it");
}

constexpr std::size_t SharedWordLimit = 6;  // no two entries may share a run of this many words

// A hyphen is no word character, so a hyphenated word counts as two.
bool WordCharacter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '\''; }

// Ids and Lines run in parallel. File points into the category the entry came from, which must
// outlive this.
struct EntryWords {
  const std::string* File;
  std::vector<int> Ids;    // the words, each by its number
  std::vector<int> Lines;  // the file line of each word
};

// A word is a run of letters, digits and apostrophes, lower-cased; apostrophes at its ends are quotation
// marks and dropped. Lines and punctuation between words are ignored.
EntryWords WordsOf(const std::string& file, const SourceEntry& entry, std::unordered_map<std::string, int>& ids,
                   std::vector<std::string>& spelling) {
  EntryWords words{&file, {}, {}};
  for (std::size_t i = 0; i < entry.Lines.size(); ++i) {
    const std::string& line = entry.Lines[i];
    for (std::size_t p = 0; p < line.size();) {
      if (!WordCharacter(line[p])) {
        ++p;
        continue;
      }
      std::size_t start = p;
      while (p < line.size() && WordCharacter(line[p])) ++p;
      std::size_t end = p;
      while (start < end && line[start] == '\'') ++start;
      while (end > start && line[end - 1] == '\'') --end;
      // Nothing but apostrophes: no word.
      if (start == end) continue;
      std::string word = line.substr(start, end - start);
      for (char& c : word) c = AsciiLower(c);
      // A new word's number is the size of spelling before it is added, so spelling[number] gives
      // the word back for messages.
      auto [it, added] = ids.emplace(word, static_cast<int>(spelling.size()));
      if (added) spelling.push_back(word);
      words.Ids.push_back(it->second);
      words.Lines.push_back(entry.Line + static_cast<int>(i));
    }
  }
  return words;
}

// Needs six ids from at onwards. The multiplication after each id makes their order count, and its
// overflow simply wraps.
uint64_t ShingleHash(const std::vector<int>& ids, std::size_t at) {
  uint64_t hash = 14695981039346656037ull;
  for (std::size_t k = 0; k < SharedWordLimit; ++k) hash = (hash ^ static_cast<uint64_t>(ids[at + k])) * 1099511628211ull;
  return hash;
}

// Every run of six words is looked up by its hash among the runs of the entries before; a match is
// widened to the whole shared run and reported once.
void CheckSharedWords(const std::vector<SourceCategory>& categories, std::vector<std::string>& errors) {
  // Shared by all entries, so that the same word has the same number everywhere and runs can be
  // compared as numbers.
  std::unordered_map<std::string, int> ids;
  std::vector<std::string> spelling;
  std::vector<EntryWords> entries;
  for (const auto& category : categories)
    for (const auto& entry : category.Entries) entries.push_back(WordsOf(category.File, entry, ids, spelling));
  struct Place {
    std::size_t Entry, At;
  };
  std::unordered_map<uint64_t, Place> seen;
  for (std::size_t b = 0; b < entries.size(); ++b) {
    const std::vector<int>& words = entries[b].Ids;
    for (std::size_t j = 0; j + SharedWordLimit <= words.size();) {
      auto it = seen.find(ShingleHash(words, j));
      // Different runs may have the same hash, so the words themselves decide.
      if (it == seen.end() || !std::equal(words.begin() + j, words.begin() + j + SharedWordLimit,
                                          entries[it->second.Entry].Ids.begin() + it->second.At)) {
        ++j;
        continue;
      }
      const EntryWords& a = entries[it->second.Entry];
      // Widening to the right is enough: j moves from the left, so the match is met at its first
      // word.
      std::size_t i = it->second.At, length = SharedWordLimit;
      while (i + length < a.Ids.size() && j + length < words.size() && a.Ids[i + length] == words[j + length]) ++length;
      std::string shared;
      for (std::size_t k = 0; k < length; ++k) shared += (k ? " " : "") + spelling[words[j + k]];
      errors.push_back(Where(*entries[b].File, entries[b].Lines[j]) + "shares " + std::to_string(length) + " words with " +
                       *a.File + ":" + std::to_string(a.Lines[i]) + ": \"" + shared + "\"; entries may share at most " +
                       std::to_string(SharedWordLimit - 1));
      // Skips the runs that lie wholly within the one reported. After 9 shared words j moves on by
      // 4, to the first run that takes in a word beyond them.
      j += length - SharedWordLimit + 1;
    }
    // Added only after the search, so an entry is never matched with itself and may repeat its own
    // words. emplace keeps the earliest place of a run.
    for (std::size_t j = 0; j + SharedWordLimit <= words.size(); ++j) seen.emplace(ShingleHash(words, j), Place{b, j});
  }
}

}  // namespace

// The order here is the order in which files are read and entries follow one another. The counts
// add up to 312.
const std::vector<CategoryRule>& AnthologyCategories() {
  static const std::vector<CategoryRule> rules = {
      {"01-beauteous-love.txt", 48},     {"02-fantastic-love.txt", 50},
      {"03-woman-the-goddess.txt", 27},  {"04-the-mystery-of-love.txt", 13},
      {"05-erotic-love.txt", 13},        {"06-immortal-love.txt", 22},
      {"07-the-pain-of-love.txt", 42},   {"08-the-contradictions-of-love.txt", 45},
      {"09-loves-lies.txt", 12},         {"10-the-ending-of-love.txt", 30},
      {"11-the-humour-of-love.txt", 10},
  };
  return rules;
}

// Drops what LoadEntry skips before a heading; the other bytes it skips are not allowed in the
// source. A line of only blanks and slashes gives an empty heading.
std::string ShownHeading(const std::string& heading) {
  std::size_t start = heading.find_first_not_of(" /");
  return start == std::string::npos ? std::string() : heading.substr(start);
}

std::vector<SourceEntry> ParseCategory(const std::string& file, const std::string& text, std::vector<std::string>& errors) {
  std::vector<SourceEntry> entries;
  std::vector<std::string> lines;
  std::size_t start = 0;
  // A line break at the end of the file adds no empty line, and a last line without one still
  // counts.
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  SourceEntry current;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    int number = static_cast<int>(i) + 1;
    const std::string& line = lines[i];
    // Unsigned, so that bytes from 80h up compare as large values and are rejected. Only the first
    // bad byte of a line is reported.
    for (unsigned char c : line) {
      if (c >= 0x20 && c <= 0x7C) continue;
      // A TAB would show as eight blanks wherever it stands, never as the indent it looks like in an editor.
      std::ostringstream what;
      what << "byte " << std::hex << std::uppercase << std::setw(2) << std::setfill('0') << static_cast<int>(c)
           << "h is not allowed (printable ASCII 20h-7Ch only";
      what << (c == '\r'              ? "; use LF line ends)"
               : c == '~' || c == '}' ? "; the store reserves ~ and })"
               : c == '\t'            ? "; indent with blanks)"
                                      : ")");
      errors.push_back(Where(file, number) + what.str());
      break;
    }
    // The '%' must be alone on its line; with a blank after it, it is text.
    if (line == "%") {
      if (current.Lines.empty())
        errors.push_back(Where(file, number) + "'%' with no entry before it");
      else
        entries.push_back(current);
      current = SourceEntry{};
      continue;
    }
    // Empty lines are kept, so one right after a '%' becomes the heading, and CheckEntry reports
    // it.
    if (current.Lines.empty()) current.Line = number;
    current.Lines.push_back(line);
  }
  // The last entry needs no '%' after it.
  if (!current.Lines.empty()) entries.push_back(current);
  for (const auto& entry : entries) CheckEntry(file, entry, errors);
  return entries;
}

void CheckAnthology(const std::vector<SourceCategory>& categories, const AnthologyLimits& limits,
                    std::vector<std::string>& errors) {
  std::map<std::string, std::string> headings;
  int blankHeadings = 0;
  std::size_t total = 0;
  std::string firstBlankHeading;
  for (const auto& category : categories) {
    for (const auto& entry : category.Entries) {
      std::string heading = ShownHeading(entry.Lines[0]);
      std::string here = category.File + ":" + std::to_string(entry.Line);
      // Headings are compared as shown, so two that differ only in leading blanks clash. The first
      // use stays in the map and is named in the message.
      auto [it, added] = headings.emplace(heading, here);
      if (!added) errors.push_back(here + ": heading \"" + heading + "\" is already used at " + it->second);
      if (!entry.Lines[0].empty() && entry.Lines[0][0] == ' ') {
        // Counts before both tests: the first such heading is remembered below, the second is
        // reported with it, and later ones add no message.
        if (++blankHeadings == 2)
          errors.push_back(here + ": a second heading begins with blanks (the first is at " + firstBlankHeading +
                           "); exactly one may");
        if (blankHeadings == 1) firstBlankHeading = here;
      }
      // The 1 is for the line break; the '%' lines are not counted.
      for (const auto& line : entry.Lines) total += line.size() + 1;
    }
  }
  CheckSharedWords(categories, errors);
  if (blankHeadings == 0) errors.push_back("anthology: no heading begins with blanks; exactly one must");
  // Both limits are themselves allowed.
  if (total < limits.MinTotalBytes || total > limits.MaxTotalBytes)
    errors.push_back("anthology: " + std::to_string(total) + " bytes of text; it must hold " +
                     std::to_string(limits.MinTotalBytes) + " to " + std::to_string(limits.MaxTotalBytes));
}

std::vector<SourceCategory> ReadAnthology(const std::string& dir, const AnthologyLimits& limits,
                                          std::vector<std::string>& errors) {
  std::vector<SourceCategory> categories;
  for (const auto& rule : AnthologyCategories()) {
    SourceCategory category;
    category.File = dir + "/" + rule.FileName;
    // Binary, so that a CR reaches ParseCategory and is reported even where text mode would remove
    // it.
    std::ifstream in(category.File, std::ios::binary);
    if (!in) {
      errors.push_back(category.File + ": cannot be read");
      // An empty category takes the file's place, so the list keeps one category per rule, in the
      // same order.
      categories.push_back(category);
      continue;
    }
    std::ostringstream text;
    text << in.rdbuf();
    category.Entries = ParseCategory(category.File, text.str(), errors);
    // Counted even when entries have faults of their own, since ParseCategory returns those too.
    if (limits.CheckCounts && static_cast<int>(category.Entries.size()) != rule.EntryCount)
      errors.push_back(category.File + ":1: " + std::to_string(category.Entries.size()) + " entries; this category must hold " +
                       std::to_string(rule.EntryCount));
    categories.push_back(category);
  }
  CheckAnthology(categories, limits, errors);
  return categories;
}
