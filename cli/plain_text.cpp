// Plain-text output of the command line, through the store's decoder and the screen's code page table.
#include "cli/plain_text.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <numeric>

#include "generated/version.h"
#include "input/text_helpers.h"
#include "platform/code_page.h"
#include "platform/utf8.h"

namespace plain_text {
namespace {

// Turns a parsed request into plain UTF-8 text and writes it out in one piece. Run picks a builder
// by mode; each builder returns a whole string, so nothing reaches the output until the text is
// complete. The builders share the store, which holds one loaded entry at a time: LoadEntry must
// come before EntryLines or LineCount is read, and a later load replaces them. Category numbers
// become entry ranges in RangeOf, and the store's code page bytes become UTF-8 in Utf8.
static_assert(std::size(CategoryNames) == CategoryCount);

std::string Range(EntryRange range) { return std::to_string(range.First) + "-" + std::to_string(range.Last); }

// " 57  Rain on the Roof": the number as wide as the anthology's last.
std::string TitleLine(EntryStore& store, uint16_t n) {
  // The padding is the difference of the two digit counts, so n must not exceed the anthology's
  // size: the subtraction is unsigned and would wrap. With 366 entries, 57 gets one space and 8
  // gets two.
  std::string number = std::to_string(n), last = std::to_string(SizeOf(store).Entries);
  store.LoadEntry(n);
  return std::string(last.size() - number.size(), ' ') + number + "  " + Utf8(store.EntryLines[1]) + "\n";
}

}  // namespace

command_line::AnthologySize SizeOf(const EntryStore& store) {
  return {static_cast<uint16_t>(store.VolumeEntryCount(1) + store.VolumeEntryCount(2)), CategoryCount};
}

EntryRange RangeOf(const EntryStore& store, uint8_t category) {
  uint16_t count = SizeOf(store).Entries;
  // Category 0 is answered before the table of starts is consulted. Both ends of a range are
  // inclusive, as the loops over it with <= expect.
  if (category == 0) return {1, count};
  CategoryStartArray starts;
  store.LoadCategoryStarts(starts);
  return CategoryEntries(starts, category, count);
}

std::string Utf8(std::string_view bytes) {
  std::string text;
  // Through uint8_t because char may be signed: byte E1h would otherwise arrive as a negative
  // number instead of 225.
  for (char b : bytes) text += code_page::Utf8For(static_cast<uint8_t>(b));
  return text;
}

std::string EntryText(EntryStore& store, uint16_t n) {
  store.LoadEntry(n);
  std::size_t count = store.LineCount;
  // Lines count from 1, so count is also the index of the last one. Only one empty line is
  // dropped, and an entry of a single line keeps it even when empty.
  if (count > 1 && store.EntryLines[count].Length() == 0) --count;
  std::string text;
  for (std::size_t i = 1; i <= count; ++i) {
    text += Utf8(store.EntryLines[i]);
    text += '\n';
  }
  return text;
}

std::string CategoryList(const EntryStore& store) {
  // Two passes: the widest range must be known before the first line can be padded.
  std::string ranges[CategoryCount];
  std::size_t width = 0;
  for (uint8_t k = 1; k <= CategoryCount; ++k) {
    ranges[k - 1] = Range(RangeOf(store, k));
    width = std::max(width, ranges[k - 1].size());
  }
  std::string text;
  for (uint8_t k = 1; k <= CategoryCount; ++k) {
    std::string number = std::to_string(k);
    // The number is padded to five columns and the range to two more than the widest. If the
    // widest is "301-366", seven characters, then "1-48" is followed by five spaces and its name
    // lines up with the others.
    text += "  " + number + std::string(5 - number.size(), ' ') + ranges[k - 1] +
            std::string(width + 2 - ranges[k - 1].size(), ' ') + Utf8(CategoryNames[k - 1]) + "\n";
  }
  return text;
}

std::optional<std::string> Cp437(std::string_view text) {
  std::string bytes;
  for (std::size_t i = 0; i < text.size();) {
    utf8::Decoded decoded = utf8::DecodeFirst(text.substr(i));
    // Malformed input and a character without a byte both give -1, so one test turns away either.
    // The whole conversion then fails rather than returning part of the text.
    int b = decoded.Result == utf8::Decoded::Kind::Character ? code_page::ByteFor(decoded.Character) : -1;
    if (b < 0) return std::nullopt;
    bytes += static_cast<char>(b);
    i += decoded.Length;
  }
  return bytes;
}

std::string TitleList(EntryStore& store, uint8_t category) {
  EntryRange range = RangeOf(store, category);
  std::string text;
  for (uint16_t n = range.First; n <= range.Last; ++n) text += TitleLine(store, n);
  return text;
}

std::string FoundList(EntryStore& store, uint8_t category, std::string_view text) {
  // A character the anthology cannot hold is in no entry.
  std::optional<std::string> bytes = Cp437(text);
  if (!bytes) return {};
  // Key and line are both upper-cased by the same function, which is what makes the match ignore
  // case.
  ShortString<255> key = UpperCopy(*bytes);
  EntryRange range = RangeOf(store, category);
  std::string found;
  for (uint16_t n = range.First; n <= range.Last; ++n) {
    store.LoadEntry(n);
    for (std::size_t line = 1; line <= store.LineCount; ++line) {
      // Each line is searched separately, so text that runs across a line break is not found.
      if (FindText(key, UpperCopy(store.EntryLines[line])) > 0) {
        // TitleLine loads the same entry again, and the break then ends the search, so an entry
        // with several matches is listed once.
        found += TitleLine(store, n);
        break;
      }
    }
  }
  return found;
}

// Fisher and Yates' shuffle, drawn from a fixed seed by splitmix64: the standard library's shuffles and
// distributions differ from one library to the next.
std::vector<uint16_t> DayOrder(uint16_t count) {
  std::vector<uint16_t> order(count);
  std::iota(order.begin(), order.end(), uint16_t{1});
  // The seed, the constants below and the direction of the shuffle together fix the order.
  // Changing any of them changes which entry belongs to each day.
  uint64_t state = 0x436F7264616C756EULL;
  auto next = [&] {
    // The state advances by reference on every call; unsigned 64-bit overflow wraps by definition,
    // so the sequence is the same everywhere.
    uint64_t z = (state += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
  };
  // The place at i - 1 is settled from the end down, with a partner from 0 to i - 1, possibly
  // itself. For three entries i is 3, then 2; the last one left needs no draw.
  for (std::size_t i = order.size(); i > 1; --i) std::swap(order[i - 1], order[next() % i]);
  return order;
}

uint16_t EntryOfDay(const EntryStore& store, uint8_t category, int64_t day) {
  EntryRange range = RangeOf(store, category);
  std::vector<uint16_t> order = DayOrder(SizeOf(store).Entries);
  // Erasing keeps the remaining entries in their shuffled order, so a category follows the
  // anthology's order with the others left out.
  std::erase_if(order, [&](uint16_t n) { return n < range.First || n > range.Last; });
  int64_t count = static_cast<int64_t>(order.size());
  // The second remainder handles days before 1970, as % keeps the sign: day -1 with 48 entries
  // gives -1, then 47, the last place. The category must have at least one entry, since count is
  // the divisor.
  return order[static_cast<std::size_t>((day % count + count) % count)];
}

int64_t LocalDay(std::time_t moment) {
  std::tm local{};
  ::localtime_r(&moment, &local);
  using namespace std::chrono;
  // tm counts years from 1900 and months from 0. The local date is then counted as a plain
  // calendar date, so the number changes at local midnight, whatever the offset from UTC: any time
  // on 2 January 1970 gives 1.
  year_month_day date{year(local.tm_year + 1900), month(static_cast<unsigned>(local.tm_mon + 1)),
                      day(static_cast<unsigned>(local.tm_mday))};
  return sys_days(date).time_since_epoch().count();
}

std::string FortuneText(EntryStore& store) {
  std::string text;
  // EntryText ends in a line feed, which puts the "%" on a line of its own.
  for (uint16_t n = 1; n <= SizeOf(store).Entries; ++n) text += EntryText(store, n) + "%\n";
  return text;
}

std::string HelpText(const EntryStore& store) {
  // The limits shown in the help come from the store and the category count, so they follow the
  // anthology when it changes.
  const std::string entries = std::to_string(SizeOf(store).Entries);
  const std::string categories = std::to_string(CategoryCount);
  std::string text =
      "Usage: cordalune [+N | --open=N | --resume]\n"
      "  or:  cordalune -l | -n N | --titles [-c K] | --fortune\n"
      "  or:  cordalune -r [-c K] | -t [-c K] | --find=TEXT [-c K]\n"
      "  or:  cordalune -h | -V\n";
  text += "A reader for a built-in anthology of " + entries + " short texts on love.\n";
  text +=
      "Without options it opens the reader on the terminal; the options print text.\n"
      "\n"
      "Options:\n"
      "  -h, --help          show this help and exit\n"
      "  -V, --version       show the version and exit\n"
      "  -l, --list          list the categories, numbered, with their entry numbers\n";
  text += "  -n, --entry=N       print entry N (1.." + entries + ", decimal or $ and hexadecimal)\n";
  text += "  -r, --random        print an entry chosen at random\n";
  text += "  -t, --today         print the entry of the day (the local date's)\n";
  text += "      --find=TEXT     list the entries holding TEXT, as the reader's F finds it\n";
  text += "      --titles        list the number and heading of every entry\n";
  text += "  -c, --category=K    with -r, -t, --find, --titles: category K only (1.." + categories + ")\n";
  text += "      --fortune       print the anthology as a fortune file\n";
  text += "  +N, --open=N        open the reader on entry N, the menu closed\n";
  text += "      --resume        open the reader on the entry shown when it last quit\n";
  text +=
      "\n"
      "Exit status: 0 if all went well, 1 if --find found nothing or the text could\n"
      "not be written or the reader could not start, 2 on bad use.\n"
      "\n"
      "Keys in the reader:\n"
      "  PgDn, Down, Space / PgUp, Up   next / previous entry\n"
      "  Home / End                     first / last entry\n"
      "  M  category menu                G  go to an entry by number\n"
      "  F  find a text                  R  repeat the last find\n"
      "  P  print the entry              T  write the entry to a text file\n"
      "  I  information                  Esc  quit after asking, Q  quit at once\n"
      "\n"
      "Environment:\n"
      "  CORDALUNE_DISPLAY   the display adapter: vga, ega, mcga, cga or mono\n"
      "  NO_COLOR            not empty: mono, unless CORDALUNE_DISPLAY is given\n"
      "  CORDALUNE_LPT1      the printer port: a device, or file:PATH (unset: lp)\n"
      "\n"
      "The manual page cordalune(6) has every key.\n";
  return text;
}

std::string VersionText(const EntryStore& store) {
  // The version macro must be a string literal, as it is joined to its neighbours before
  // compilation proper.
  return "cordalune " CORDALUNE_VERSION
         "\n"
         "Copyright (C) 2026 the Cordalune authors.\n"
         "License of the program: MIT <https://opensource.org/licenses/MIT>.\n"
         "License of the anthology's " +
         std::to_string(SizeOf(store).Entries) +
         " texts: CC BY 4.0\n"
         "<https://creativecommons.org/licenses/by/4.0/>.\n"
         "This is free software: you are free to change and redistribute it.\n"
         "There is NO WARRANTY, to the extent permitted by law.\n";
}

// The entry and category numbers are used as they come, so they must already be in range. Exit
// codes are 0 for success, 1 for nothing found or a failed write, 2 for bad use.
int Run(const command_line::Request& request, EntryStore& store, std::FILE* out, std::FILE* err) {
  using command_line::Mode;
  std::string text;
  switch (request.Action) {
    case Mode::BadUse: std::fprintf(err, "cordalune: %s\nTry 'cordalune --help'.\n", request.Problem.c_str()); return 2;
    case Mode::Help: text = HelpText(store); break;
    case Mode::Version: text = VersionText(store); break;
    case Mode::List: text = CategoryList(store); break;
    case Mode::Entry: text = EntryText(store, request.Entry); break;
    case Mode::Random: {
      std::random_device seed;
      std::mt19937 generator(seed());
      text = EntryText(store, PickEntry(RangeOf(store, request.Category), generator));
      break;
    }
    case Mode::Today: text = EntryText(store, EntryOfDay(store, request.Category, LocalDay(std::time(nullptr)))); break;
    case Mode::Find:
      text = FoundList(store, request.Category, request.Text);
      // An empty result means no match; it ends here with no output and no message, and only the
      // exit code tells.
      if (text.empty()) return 1;
      break;
    case Mode::Titles: text = TitleList(store, request.Category); break;
    case Mode::Fortune: text = FortuneText(store); break;
    case Mode::Reader: return 1;  // the reader never runs from here
  }
  bool written = std::fwrite(text.data(), 1, text.size(), out) == text.size();
  // Output is buffered, so a full disk may show only on flushing. The flush stands first in the
  // condition and so runs even after a short write.
  if (std::fflush(out) != 0 || !written || std::ferror(out)) {
    std::fprintf(err, "cordalune: write error: %s\n", std::strerror(errno));
    return 1;
  }
  return 0;
}

}  // namespace plain_text
