// Plain-text output of the command line, through the store's decoder and the screen's code page table.
#include "cli/plain_text.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "generated/version.h"
#include "platform/code_page.h"

namespace plain_text {
namespace {

static_assert(std::size(CategoryNames) == CategoryCount);

std::string Range(EntryRange range) { return std::to_string(range.First) + "-" + std::to_string(range.Last); }

}  // namespace

command_line::AnthologySize SizeOf(const EntryStore& store) {
  return {static_cast<uint16_t>(store.VolumeEntryCount(1) + store.VolumeEntryCount(2)), CategoryCount};
}

EntryRange RangeOf(const EntryStore& store, uint8_t category) {
  uint16_t count = SizeOf(store).Entries;
  if (category == 0) return {1, count};
  CategoryStartArray starts;
  store.LoadCategoryStarts(starts);
  return CategoryEntries(starts, category, count);
}

std::string Utf8(std::string_view bytes) {
  std::string text;
  for (char b : bytes) text += code_page::Utf8For(static_cast<uint8_t>(b));
  return text;
}

std::string EntryText(EntryStore& store, uint16_t n) {
  store.LoadEntry(n);
  std::size_t count = store.LineCount;
  if (count > 1 && store.EntryLines[count].Length() == 0) --count;
  std::string text;
  for (std::size_t i = 1; i <= count; ++i) {
    text += Utf8(store.EntryLines[i]);
    text += '\n';
  }
  return text;
}

std::string CategoryList(const EntryStore& store) {
  std::string ranges[CategoryCount];
  std::size_t width = 0;
  for (uint8_t k = 1; k <= CategoryCount; ++k) {
    ranges[k - 1] = Range(RangeOf(store, k));
    width = std::max(width, ranges[k - 1].size());
  }
  std::string text;
  for (uint8_t k = 1; k <= CategoryCount; ++k) {
    std::string number = std::to_string(k);
    text += "  " + number + std::string(5 - number.size(), ' ') + ranges[k - 1] +
            std::string(width + 2 - ranges[k - 1].size(), ' ') + Utf8(CategoryNames[k - 1]) + "\n";
  }
  return text;
}

std::string HelpText(const EntryStore& store) {
  const std::string entries = std::to_string(SizeOf(store).Entries);
  const std::string categories = std::to_string(CategoryCount);
  std::string text =
      "Usage: cordalune\n"
      "  or:  cordalune -l | -n N | -r [-c K]\n"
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
  text += "  -c, --category=K    with --random: from category K (1.." + categories + ", see --list)\n";
  text +=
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
    case Mode::Reader: return 1;  // the reader never runs from here
  }
  bool written = std::fwrite(text.data(), 1, text.size(), out) == text.size();
  if (std::fflush(out) != 0 || !written || std::ferror(out)) {
    std::fprintf(err, "cordalune: write error: %s\n", std::strerror(errno));
    return 1;
  }
  return 0;
}

}  // namespace plain_text
