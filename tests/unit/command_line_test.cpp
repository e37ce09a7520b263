// The command line: options read with getopt_long, and the plain text it prints, held against what the
// reader itself shows on the test host (go-to conversion, entry view, category names).
#include "cli/command_line.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "cli/plain_text.h"
#include "generated/version.h"
#include "test_host.h"

namespace {

using command_line::Mode;

// The size handed to Parse, against which entry and category numbers are checked. The bounds in
// the expected messages (1..312 and 1..11) and edge values such as 313 and $138 are written for
// these two numbers, so a change here means changing them too.
const command_line::AnthologySize Anthology{312, 11};

// Builds an argv as main would receive it. The arguments are taken by value because getopt_long
// wants writable char pointers. They end with this call while the tests read the Request
// afterwards, so a Request must not point into them.
command_line::Request ParseArgs(std::vector<std::string> args) {
  // The program name goes in before any pointer is taken: inserting later would move the strings
  // and leave the pointers in argv dangling.
  args.insert(args.begin(), "cordalune");
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  // argv[argc] is null, as C promises to main. The count passed on is args.size(), which includes
  // the program name but not this null.
  argv.push_back(nullptr);
  return command_line::Parse(static_cast<int>(args.size()), argv.data(), Anthology);
}

// Splits text in which a line feed ends a line rather than separating two: "a\nb\n" gives "a" and
// "b", and an empty text gives no lines. For "a\nb" the unfinished "b" is left out of the result
// and the check below fails the test.
std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  // The step to end + 1 runs only after a line feed was found, so when the search fails start
  // still points just past the last one.
  for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
    lines.push_back(text.substr(start, end - start));
  // EXPECT rather than ASSERT, because a fatal assertion returns without a value and this function
  // must return one.
  EXPECT_EQ(start, text.size()) << "text does not end in LF";
  return lines;
}

std::string RightTrimmed(std::string text) {
  // For "ab  " the last other character is at 1, so erasing starts at 2. For a text that is blank
  // or empty the search gives npos, and npos + 1 wraps to 0, which empties the string.
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

// The rows run in order in one process, and getopt_long keeps its position in globals between
// calls. That makes the order part of the test: "-xl" stops at x with l unread, and the plain "-l"
// after it shows that Parse begins afresh.
TEST(CommandLine, ParsesATableOfArguments) {
  // Fields left out of a row mean no number and no problem. Under Mode::Reader the entry is the
  // one to open at, so "+57" expects Reader with 57 and not Entry.
  struct Case {
    std::vector<std::string> args;
    Mode mode;
    int entry = 0;
    int category = 0;
    std::string problem = "";
  };
  // Begins with the quote that closes the argument, so "invalid entry number '0" + entryRange
  // reads '0' (must be ...). For an argument that ends in a control byte the same quote closes its
  // $'...' piece.
  const std::string entryRange = "' (must be in the range 1..312)";
  const std::string categoryRange = "' (must be in the range 1..11)";
  // A leading $ marks hexadecimal: $C is 12, $B is 11 and $138 is 256 + 48 + 8 = 312. The large
  // numbers are chosen to look valid once cut short: 65548 is 65536 + 12, 4294967297 is 2^32 + 1,
  // and 18446744073709551628 is 2^64 + 12.
  const Case cases[] = {
      {{}, Mode::Reader},
      {{"-h"}, Mode::Help},
      {{"--help"}, Mode::Help},
      {{"--he"}, Mode::Help},
      {{"-V"}, Mode::Version},
      {{"--version"}, Mode::Version},
      {{"-l"}, Mode::List},
      {{"--list"}, Mode::List},
      {{"-n", "12"}, Mode::Entry, 12},
      {{"-n12"}, Mode::Entry, 12},
      {{"--entry=12"}, Mode::Entry, 12},
      {{"--entry", "312"}, Mode::Entry, 312},
      {{"-n", "$C"}, Mode::Entry, 12},
      {{"-n", "$c"}, Mode::Entry, 12},
      {{"--entry=$138"}, Mode::Entry, 312},
      {{"-n", " 12"}, Mode::Entry, 12},
      {{"-n", "+12"}, Mode::Entry, 12},
      {{"-n", "012"}, Mode::Entry, 12},
      {{"-r"}, Mode::Random},
      {{"--random"}, Mode::Random},
      {{"-r", "-c", "11"}, Mode::Random, 0, 11},
      {{"-c", "3", "-r"}, Mode::Random, 0, 3},
      {{"-rc5"}, Mode::Random, 0, 5},
      {{"--random", "--category=$B"}, Mode::Random, 0, 11},
      {{"-c", "1", "-c", "2", "-r"}, Mode::Random, 0, 2},
      // -h and -V act where they stand; what follows is not looked at.
      {{"-h", "--bogus"}, Mode::Help},
      {{"-V", "extra"}, Mode::Version},
      {{"-l", "-V"}, Mode::Version},
      {{"--bogus", "-h"}, Mode::BadUse, 0, 0, "unrecognized option '--bogus'"},
      {{"-x"}, Mode::BadUse, 0, 0, "invalid option -- 'x'"},
      {{"-lx"}, Mode::BadUse, 0, 0, "invalid option -- 'x'"},
      {{"-xl"}, Mode::BadUse, 0, 0, "invalid option -- 'x'"},
      {{"-l"}, Mode::List},  // after a group left half read
      {{"--bogus=1"}, Mode::BadUse, 0, 0, "unrecognized option '--bogus=1'"},
      {{"-n"}, Mode::BadUse, 0, 0, "option requires an argument -- 'n'"},
      {{"-rc"}, Mode::BadUse, 0, 0, "option requires an argument -- 'c'"},
      {{"--entry"}, Mode::BadUse, 0, 0, "option '--entry' requires an argument"},
      {{"-r", "--cat"}, Mode::BadUse, 0, 0, "option '--category' requires an argument"},
      {{"--list=1"}, Mode::BadUse, 0, 0, "option '--list' doesn't allow an argument"},
      {{"--help=x"}, Mode::BadUse, 0, 0, "option '--help' doesn't allow an argument"},
      {{"foo"}, Mode::BadUse, 0, 0, "extra operand 'foo'"},
      {{"-l", "foo", "bar"}, Mode::BadUse, 0, 0, "extra operand 'foo'"},
      {{"foo", "-l"}, Mode::BadUse, 0, 0, "extra operand 'foo'"},
      {{"--", "-l"}, Mode::BadUse, 0, 0, "extra operand '-l'"},
      {{"--"}, Mode::Reader},
      {{"-n", "0"}, Mode::BadUse, 0, 0, "invalid entry number '0" + entryRange},
      {{"-n", "313"}, Mode::BadUse, 0, 0, "invalid entry number '313" + entryRange},
      {{"-n", "-1"}, Mode::BadUse, 0, 0, "invalid entry number '-1" + entryRange},
      {{"-n", "12 "}, Mode::BadUse, 0, 0, "invalid entry number '12 " + entryRange},
      {{"-n", ""}, Mode::BadUse, 0, 0, "invalid entry number '" + entryRange},
      {{"-n", "twelve"}, Mode::BadUse, 0, 0, "invalid entry number 'twelve" + entryRange},
      {{"-n", "65548"}, Mode::BadUse, 0, 0, "invalid entry number '65548" + entryRange},
      {{"-n", "99999999999"}, Mode::BadUse, 0, 0, "invalid entry number '99999999999" + entryRange},
      // Numbers that would wrap to a valid entry in 32 or 64 bits.
      {{"-n", "4294967297"}, Mode::BadUse, 0, 0, "invalid entry number '4294967297" + entryRange},
      {{"-n", "18446744073709551628"}, Mode::BadUse, 0, 0, "invalid entry number '18446744073709551628" + entryRange},
      {{"-n", "$100000001"}, Mode::BadUse, 0, 0, "invalid entry number '$100000001" + entryRange},
      {{"-r", "-c", "4294967297"}, Mode::BadUse, 0, 0, "invalid category '4294967297" + categoryRange},
      // Arguments are quoted in the messages, control bytes escaped.
      {{"-n", "\x1b]2;x\a"}, Mode::BadUse, 0, 0, "invalid entry number ''$'\\033'']2;x'$'\\a" + entryRange},
      {{"-\x1b"}, Mode::BadUse, 0, 0, "invalid option -- ''$'\\033'"},
      {{"--\x1b[2J"}, Mode::BadUse, 0, 0, "unrecognized option '--'$'\\033''[2J'"},
      {{"it's"}, Mode::BadUse, 0, 0, "extra operand 'it'\\''s'"},
      {{"-r", "-c", "0"}, Mode::BadUse, 0, 0, "invalid category '0" + categoryRange},
      {{"-r", "-c", "12"}, Mode::BadUse, 0, 0, "invalid category '12" + categoryRange},
      {{"-l", "-c", "3"}, Mode::BadUse, 0, 0, "--category is only for --random, --today, --find and --titles"},
      {{"-l", "-n", "3"}, Mode::BadUse, 0, 0, "--list and --entry cannot be given together"},
      {{"-r", "-r"}, Mode::BadUse, 0, 0, "--random can only be given once"},
      {{"-n", "1", "--entry=2"}, Mode::BadUse, 0, 0, "--entry can only be given once"},
      // The modes of the user's day, and where the reader opens.
      {{"-t"}, Mode::Today},
      {{"--today", "-c", "11"}, Mode::Today, 0, 11},
      {{"-tc3"}, Mode::Today, 0, 3},
      {{"--find", "rain"}, Mode::Find},
      {{"--find=rain", "--category=2"}, Mode::Find, 0, 2},
      {{"--fi=rain"}, Mode::Find},
      {{"--titles"}, Mode::Titles},
      {{"--tit", "-c", "$B"}, Mode::Titles, 0, 11},
      {{"--fortune"}, Mode::Fortune},
      {{"+57"}, Mode::Reader, 57},
      {{"+$C"}, Mode::Reader, 12},
      {{"--open=312"}, Mode::Reader, 312},
      {{"--open", "1"}, Mode::Reader, 1},
      {{"--resume"}, Mode::Reader},
      {{"--", "+5"}, Mode::Reader, 5},
      {{"+0"}, Mode::BadUse, 0, 0, "invalid entry number '+0" + entryRange},
      {{"+"}, Mode::BadUse, 0, 0, "invalid entry number '+" + entryRange},
      {{"+x"}, Mode::BadUse, 0, 0, "invalid entry number '+x" + entryRange},
      {{"+-3"}, Mode::BadUse, 0, 0, "invalid entry number '+-3" + entryRange},
      {{"--open=313"}, Mode::BadUse, 0, 0, "invalid entry number '313" + entryRange},
      {{"--open"}, Mode::BadUse, 0, 0, "option '--open' requires an argument"},
      {{"--find"}, Mode::BadUse, 0, 0, "option '--find' requires an argument"},
      {{"--resume=1"}, Mode::BadUse, 0, 0, "option '--resume' doesn't allow an argument"},
      {{"--titles=1"}, Mode::BadUse, 0, 0, "option '--titles' doesn't allow an argument"},
      {{"5"}, Mode::BadUse, 0, 0, "extra operand '5'"},
      {{"+5", "+6"}, Mode::BadUse, 0, 0, "+N can only be given once"},
      {{"+5", "--resume"}, Mode::BadUse, 0, 0, "--resume and +N cannot be given together"},
      {{"--open=5", "--resume"}, Mode::BadUse, 0, 0, "--open and --resume cannot be given together"},
      {{"-n", "5", "+6"}, Mode::BadUse, 0, 0, "--entry and +N cannot be given together"},
      {{"-t", "--find=x"}, Mode::BadUse, 0, 0, "--today and --find cannot be given together"},
      {{"--titles", "--fortune"}, Mode::BadUse, 0, 0, "--titles and --fortune cannot be given together"},
      {{"--fortune", "-c", "2"}, Mode::BadUse, 0, 0, "--category is only for --random, --today, --find and --titles"},
      {{"+5", "-c", "2"}, Mode::BadUse, 0, 0, "--category is only for --random, --today, --find and --titles"},
      {{"--resume", "-c", "2"}, Mode::BadUse, 0, 0, "--category is only for --random, --today, --find and --titles"},
      {{"-c", "3"}, Mode::BadUse, 0, 0, "--category is only for --random, --today, --find and --titles"},
      // Shortened options that could stand for more than one.
      {{"--r"}, Mode::BadUse, 0, 0, "option '--r' is ambiguous; possibilities: '--random' '--resume'"},
      {{"--t", "-c", "1"}, Mode::BadUse, 0, 0, "option '--t' is ambiguous; possibilities: '--today' '--titles'"},
      {{"--f=x"}, Mode::BadUse, 0, 0, "option '--f=x' is ambiguous; possibilities: '--find' '--fortune'"},
  };
  for (const auto& c : cases) {
    std::string shown;
    // Brackets keep blanks and empty arguments visible in a failure: "-n" with "12 " is traced as
    // [-n][12 ].
    for (const auto& a : c.args) shown += "[" + a + "]";
    SCOPED_TRACE(shown);
    command_line::Request got = ParseArgs(c.args);
    EXPECT_EQ(got.Action, c.mode);
    // A refused command line is expected to carry no numbers, even when an earlier option was
    // good: "-n 1 --entry=2" must give entry 0, and "-l -c 3" category 0.
    EXPECT_EQ(got.Entry, c.entry);
    EXPECT_EQ(got.Category, c.category);
    EXPECT_EQ(got.Problem, c.problem);
    // Only the row that is exactly "--resume" may set the flag, so refused combinations such as
    // "+5 --resume" must leave it false. A new accepted row that spells the option otherwise would
    // need this line changed.
    EXPECT_EQ(got.Resume, c.args == std::vector<std::string>{"--resume"});
    // The Find rows share the search word "rain"; a row with another word would need a field of
    // its own. Refused rows must carry no text, as with "-t --find=x".
    EXPECT_EQ(got.Text, c.mode == Mode::Find ? "rain" : "");
  }
}

// Each text goes through the go-to prompt of the reader and through --entry; both must agree.
TEST(CommandLine, ReadsAnEntryNumberAsTheGoToPromptDoes) {
  // No outcome is listed for these texts. The prompt decides, and --entry has to follow it,
  // whether the text is taken or refused.
  const std::string texts[] = {"12", " 12", "  7", "+12", "012", "$C", "$c",  "$138", "$139", "0",  "313",   "-1",
                               "-0", "12 ", "",    " ",   "$",   "+",  "-$1", "1e",   "$g",   "7a", "65548", "$0"};
  for (const std::string& text : texts) {
    SCOPED_TRACE("[" + text + "]");
    // A fresh machine for each text, so that neither the current entry nor unread keys carry over
    // from the one before.
    TestMachine m;
    m.StartBrowsing(5);
    m.program.browser.GotoText = text;
    m.host.Type({key::Enter, key::Esc});  // Esc closes the message a rejected number shows
    ASSERT_TRUE(m.Run([&] { m.program.browser.GotoCommand(); }));
    // An accepted number uses up Enter alone and leaves Esc in the script; a rejected one needs
    // Esc as well to close its message. One key left over therefore means the prompt took the
    // text.
    bool promptAccepted = m.host.Script.size() == 1;
    command_line::Request request = ParseArgs({"-n", text});
    EXPECT_EQ(request.Action == Mode::Entry, promptAccepted);
    if (promptAccepted) {
      EXPECT_EQ(request.Entry, m.program.browser.CurrentEntry);
    }
  }
}

TEST(PlainText, CategoriesAreTheReadersOwn) {
  TestMachine m;
  m.StartBrowsing();
  EntryStore store;
  // Fatal on a mismatch, because the loop below indexes the names and starts up to 11.
  ASSERT_EQ(plain_text::SizeOf(store).Categories, 11);
  for (std::size_t k = 1; k <= 11; ++k) {
    SCOPED_TRACE(k);
    // The reader's arrays are indexed from 1 and CategoryNames from 0, hence the k - 1.
    EXPECT_EQ(m.program.browser.CategoryName[k].View(), CategoryNames[k - 1]);
    EXPECT_EQ(plain_text::RangeOf(store, static_cast<uint8_t>(k)).First, m.program.browser.CategoryStart[k]);
  }
  // The slot after the last category has to be still zero; a start stored there would belong to a
  // twelfth category without a name.
  EXPECT_EQ(m.program.browser.CategoryStart[12], 0) << "the store holds more categories than the names";
}

TEST(PlainText, CategoryRangesCoverTheAnthologyInTurn) {
  EntryStore store;
  plain_text::EntryRange all = plain_text::RangeOf(store, 0);
  EXPECT_EQ(all.First, 1);
  EXPECT_EQ(all.Last, 312);
  // The first entry not yet covered. Requiring each range to begin exactly here rules out both
  // gaps and overlaps: category 1 is 1-48, so category 2 must begin at 49. After the last range it
  // must be 312 + 1.
  uint16_t next = 1;
  for (uint8_t k = 1; k <= 11; ++k) {
    SCOPED_TRACE(static_cast<int>(k));
    plain_text::EntryRange r = plain_text::RangeOf(store, k);
    EXPECT_EQ(r.First, next);
    EXPECT_LE(r.First, r.Last);
    next = static_cast<uint16_t>(r.Last + 1);
  }
  EXPECT_EQ(next, 313);
  // Numbered as --category takes them, in aligned columns.
  std::vector<std::string> lines = SplitLines(plain_text::CategoryList(store));
  ASSERT_EQ(lines.size(), 11u);
  EXPECT_EQ(lines[0], "  1    1-48     Beauteous Love");
  EXPECT_EQ(lines[7], "  8    216-260  The Contradictions of Love");
  EXPECT_EQ(lines[10], "  11   303-312  The Humour of Love");
  // The columns of a line: two blanks, the number padded to five, the range from offset 7 padded
  // to nine, the name from offset 16. For "1-48" that leaves 16 - 7 - 4 = 5 blanks before the
  // name, for "303-312" two.
  for (uint8_t k = 1; k <= 11; ++k) {
    SCOPED_TRACE(static_cast<int>(k));
    const std::string& line = lines[k - 1u];
    plain_text::EntryRange r = plain_text::RangeOf(store, k);
    std::string range = std::to_string(r.First) + "-" + std::to_string(r.Last);
    EXPECT_EQ(line.substr(0, 7), "  " + std::to_string(k) + std::string(5 - std::to_string(k).size(), ' '));
    EXPECT_EQ(line.substr(7, range.size()), range);
    EXPECT_EQ(line.substr(16), plain_text::Utf8(CategoryNames[k - 1u]));
    EXPECT_EQ(line.substr(7 + range.size(), 16 - 7 - range.size()), std::string(16 - 7 - range.size(), ' '));
  }
}

// Every entry, drawn by the entry view, shows on screen exactly the lines printed for it.
TEST(PlainText, EveryEntryPrintsAsTheEntryViewShowsIt) {
  // One machine draws the entries in turn, so rows left standing from a longer entry would show up
  // under a shorter one.
  TestMachine m;
  m.StartBrowsing();
  EntryStore store;
  for (uint16_t n = 1; n <= 312; ++n) {
    SCOPED_TRACE(n);
    std::vector<std::string> lines = SplitLines(plain_text::EntryText(store, n));
    m.program.store.LoadEntry(n);
    m.program.browser.DrawEntry();
    const Browser& b = m.program.browser;
    ASSERT_GE(lines.size(), 2u);
    for (int row = 2; row <= 24; ++row) {
      // Above TopRow the difference is negative and turns into a huge index. The test of row in
      // the condition below keeps such rows expected blank.
      std::size_t i = static_cast<std::size_t>(row - b.TopRow);
      std::string expected;
      if (row >= b.TopRow && i < lines.size()) expected = std::string(i == 0 ? b.TitleColumn - 1 : b.BodyColumn, ' ') + lines[i];
      // Blanks at the right end are dropped on both sides, since a screen row is filled out to its
      // full width and a printed line is not.
      EXPECT_EQ(RightTrimmed(m.Row(row)), RightTrimmed(expected)) << "row " << row;
    }
    // The loop above can't see a surplus empty line at the end, because an empty line and a
    // missing one both expect a blank row. This check catches it.
    EXPECT_NE(lines.back(), "") << "the empty line after the last line break is printed";
  }
}

// The heading without the blanks it is stored with, each line as the entry view shows it.
TEST(PlainText, EntriesAsTheDecoderGivesThem) {
  EntryStore store;
  std::vector<std::string> indented = SplitLines(plain_text::EntryText(store, 308));
  EXPECT_EQ(indented[0], "The Language of Flowers");  // stored with three leading blanks
  std::vector<std::string> twelve = SplitLines(plain_text::EntryText(store, 12));
  ASSERT_EQ(twelve.size(), 10u);
  EXPECT_EQ(twelve[0], "Daguerreotype, 1850");
  EXPECT_EQ(twelve[9], "That is in the glass, sharp as a nail. The rest of her is smoke.");
}

TEST(PlainText, BytesGoOutAsTheScreenShowsThemInUtf8) {
  struct Case {
    std::string bytes;
    std::string text;
  };
  // The bytes are read as code page 437, control codes included: 7Fh is a glyph here and E9h is a
  // theta. The zero byte is built with a count because the literal "\0" would convert to an empty
  // string.
  const Case cases[] = {
      {"Love's Lies", "Love's Lies"},         {std::string(1, '\0'), " "}, {"\x15-", "\u00A7-"},
      {"\x18/\x19", "\u2191/\u2193"},         {"\x7F", "\u2302"},          {"\x82t\xE9", "\u00E9t\u0398"},
      {"\xC4\xCD\xDB", "\u2500\u2550\u2588"}, {"\xFF", "\u00A0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(plain_text::Utf8(c.bytes), c.text);
  }
}

TEST(PlainText, RandomPicksStayInTheirRangeAndReachBothEnds) {
  EntryStore store;
  // A fixed seed makes the picks repeatable. With even picks among 312 entries, 5000 draws miss a
  // given end about once in ten million, so a failure points at the range and not at chance.
  std::mt19937 generator(20261220);
  for (uint8_t k : {0, 1, 11}) {
    SCOPED_TRACE(static_cast<int>(k));
    plain_text::EntryRange range = plain_text::RangeOf(store, k);
    std::set<uint16_t> seen;
    for (int i = 0; i < 5000; ++i) {
      uint16_t n = plain_text::PickEntry(range, generator);
      // Fatal, so that one pick out of range ends the test instead of filling the log with up to
      // 5000 failures.
      ASSERT_GE(n, range.First);
      ASSERT_LE(n, range.Last);
      seen.insert(n);
    }
    EXPECT_TRUE(seen.count(range.First) && seen.count(range.Last));
  }
}

// Reads back what was written to a temporary file. The rewind is required as well as useful: C
// allows reading after writing on the same stream only once it has been flushed or repositioned.
std::string Contents(std::FILE* file) {
  std::rewind(file);
  std::string text;
  // c is an int so that the byte FFh can be told from EOF.
  for (int c; (c = std::fgetc(file)) != EOF;) text += static_cast<char>(c);
  return text;
}

TEST(PlainText, BadUseWritesTwoLinesOnTheErrorStreamOnly) {
  EntryStore store;
  std::FILE* out = std::tmpfile();
  std::FILE* err = std::tmpfile();
  ASSERT_TRUE(out && err);
  // Exit status 2 stands for bad use, against 1 for a failed write in the next test. The output
  // stream must stay empty, so that a program reading it never takes the message for text.
  EXPECT_EQ(plain_text::Run(ParseArgs({"-n", "0"}), store, out, err), 2);
  EXPECT_EQ(Contents(out), "");
  EXPECT_EQ(Contents(err), "cordalune: invalid entry number '0' (must be in the range 1..312)\nTry 'cordalune --help'.\n");
  std::fclose(out);
  std::fclose(err);
}

TEST(PlainText, AFailedWriteIsReported) {
  // On Linux, writes to /dev/full fail for want of space. stdio may hold the text in its buffer,
  // so the failure can surface as late as a flush; Run has to meet it before returning, as the
  // stream is closed only after the checks.
  std::FILE* full = std::fopen("/dev/full", "w");
  if (!full) GTEST_SKIP() << "no /dev/full";
  std::FILE* err = std::tmpfile();
  EntryStore store;
  EXPECT_EQ(plain_text::Run(ParseArgs({"--list"}), store, full, err), 1);
  EXPECT_EQ(Contents(err), "cordalune: write error: No space left on device\n");
  std::fclose(full);
  std::fclose(err);
}

// Lines of plain text that fit 80 columns (every character of them is ASCII).
void ExpectFits80Columns(const std::vector<std::string>& lines) {
  for (const std::string& line : lines) {
    // size() counts bytes, which equals columns only for ASCII. The next line holds the text to
    // that range, so a UTF-8 character fails there.
    EXPECT_LE(line.size(), 80u) << line;
    for (char c : line) EXPECT_TRUE(c >= ' ' && c <= '~') << line;
  }
}

TEST(PlainText, VersionInTheGnuForm) {
  EntryStore store;
  std::vector<std::string> version = SplitLines(plain_text::VersionText(store));
  ASSERT_GE(version.size(), 4u);
  // The two literals are joined by the compiler, so CORDALUNE_VERSION has to be a string literal.
  EXPECT_EQ(version[0], "cordalune " CORDALUNE_VERSION);
  EXPECT_EQ(version[1], "Copyright (C) 2026 the Cordalune authors.");
  std::string licences;
  // The lines are joined with their breaks kept, so each phrase looked for below must stand whole
  // on one line; wrapping the text inside "312 texts" would fail the test.
  for (std::size_t i = 2; i < version.size(); ++i) licences += version[i] + "\n";
  for (const char* part : {"MIT", "CC BY 4.0", "https://creativecommons.org/licenses/by/4.0/", "312 texts", "NO WARRANTY"})
    EXPECT_NE(licences.find(part), std::string::npos) << part;
  ExpectFits80Columns(version);
}

TEST(PlainText, HelpNamesTheRangesAndSettingsInEightyColumns) {
  EntryStore store;
  std::string help = plain_text::HelpText(store);
  // "(1..312," stops at the comma, which leaves the wording after the range free.
  for (const char* part :
       {"Usage: cordalune", "--entry=N", "(1..312,", "(1..11)", "CORDALUNE_DISPLAY", "NO_COLOR", "CORDALUNE_LPT1"})
    EXPECT_NE(help.find(part), std::string::npos) << part;
  ExpectFits80Columns(SplitLines(help));
}

TEST(CommandLine, QuotesArgumentsAsAShellReadsThemBack) {
  struct Case {
    std::string argument, shown;
  };
  // A quote closes the string, stands escaped and opens it again, so it's becomes 'it'\''s'.
  // Control bytes and broken UTF-8 go into $'...' pieces, neighbours sharing one, in octal where
  // no short escape exists: 1Bh is \033. A leading control byte leaves the empty '' in front. The
  // C1 row is written as two literals because the 2 would otherwise be read as part of the hex
  // escape.
  const Case cases[] = {
      {"twelve", "'twelve'"},
      {"", "''"},
      {"two words", "'two words'"},
      {"it's", "'it'\\''s'"},
      {"\x1b]2;x\a", "''$'\\033'']2;x'$'\\a'"},
      {"a\tb\nc\r", "'a'$'\\t''b'$'\\n''c'$'\\r'"},
      {"\b\v\f", "''$'\\b\\v\\f'"},
      {std::string("\0x", 2), "''$'\\000''x'"},
      {"\x7f", "''$'\\177'"},
      {"caf\xc3\xa9 \xe2\x99\xa5 \xf0\x9f\x92\x8c", "'caf\xc3\xa9 \xe2\x99\xa5 \xf0\x9f\x92\x8c'"},  // UTF-8 stays
      {"\xc2\x9b"
       "2J",
       "''$'\\302\\233''2J'"},                            // a C1 control, CSI
      {"\xff\xfe", "''$'\\377\\376'"},                    // no UTF-8
      {"\xc3", "''$'\\303'"},                             // cut short
      {"\xc0\xaf", "''$'\\300\\257'"},                    // overlong
      {"\xed\xa0\x80", "''$'\\355\\240\\200'"},           // a surrogate
      {"\xf4\x90\x80\x80", "''$'\\364\\220\\200\\200'"},  // past U+10FFFF
  };
  for (const auto& c : cases) {
    // The trace uses the quoted form, since the raw argument may hold control bytes that would act
    // on the terminal showing the log.
    SCOPED_TRACE(c.shown);
    EXPECT_EQ(command_line::Quoted(c.argument), c.shown);
  }
}

}  // namespace
