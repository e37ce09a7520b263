// Option parsing with getopt_long; messages follow the GNU tools' wording.
#include "cli/command_line.h"

#include <getopt.h>

#include <algorithm>
#include <cstring>

#include "platform/number_conversion.h"
#include "platform/utf8.h"

namespace command_line {
namespace {

constexpr const char* ShortOptions = ":hVln:rtc:";  // ':': a missing argument is told apart
// The values of the long options that have no letter.
enum : int { FindOption = 256, TitlesOption, FortuneOption, OpenOption, ResumeOption };
const option LongOptions[] = {
    {"help", no_argument, nullptr, 'h'},
    {"version", no_argument, nullptr, 'V'},
    {"list", no_argument, nullptr, 'l'},
    {"entry", required_argument, nullptr, 'n'},
    {"random", no_argument, nullptr, 'r'},
    {"today", no_argument, nullptr, 't'},
    {"find", required_argument, nullptr, FindOption},
    {"titles", no_argument, nullptr, TitlesOption},
    {"fortune", no_argument, nullptr, FortuneOption},
    {"category", required_argument, nullptr, 'c'},
    {"open", required_argument, nullptr, OpenOption},
    {"resume", no_argument, nullptr, ResumeOption},
    {nullptr, 0, nullptr, 0},
};

std::string LongName(int shortOption) {
  for (const option* o = LongOptions; o->name; ++o)
    if (o->val == shortOption) return std::string("--") + o->name;
  return {};
}

Request Bad(std::string problem) {
  Request request;
  request.Action = Mode::BadUse;
  request.Problem = std::move(problem);
  return request;
}

// The number in text when it lies in 1..last.
std::optional<int32_t> InRange(const char* text, int32_t last) {
  std::optional<int32_t> value = ConvertNumber(text);
  if (value && *value >= 1 && *value <= last) return value;
  return std::nullopt;
}

// The length of the printable UTF-8 character at text[i], or 0 where the byte there is to be escaped.
std::size_t PrintableLength(std::string_view text, std::size_t i) {
  utf8::Decoded decoded = utf8::DecodeFirst(text.substr(i));
  char32_t c = decoded.Character;
  bool control = c < 0x20 || (c >= 0x7F && c < 0xA0);  // C0, DEL and C1
  return decoded.Result == utf8::Decoded::Kind::Character && !control ? decoded.Length : 0;
}

void AppendEscaped(std::string& out, unsigned char b) {
  const char* named = "\\a\\b\\t\\n\\v\\f\\r";
  if (b >= '\a' && b <= '\r') {
    out.append(named + 2 * (b - '\a'), 2);
    return;
  }
  const char octal[] = {'\\', static_cast<char>('0' + (b >> 6)), static_cast<char>('0' + ((b >> 3) & 7)),
                        static_cast<char>('0' + (b & 7))};
  out.append(octal, 4);
}

// The long options that a shortened one could stand for, when there is more than one: "'--random' '--resume'".
std::string Possibilities(const char* argument) {
  std::string_view name(argument + 2);
  name = name.substr(0, name.find('='));
  std::string found;
  int count = 0;
  for (const option* o = LongOptions; o->name; ++o) {
    if (name == o->name) return {};
    if (std::string_view(o->name).starts_with(name)) {
      found += std::string(count++ ? " " : "") + "'--" + o->name + "'";
    }
  }
  return count > 1 ? found : std::string();
}

// An entry number as -n, --open and +N take it.
std::optional<uint16_t> EntryNumber(const char* text, AnthologySize size, std::string& problem) {
  std::optional<int32_t> n = InRange(text, size.Entries);
  if (n) return static_cast<uint16_t>(*n);
  problem = "invalid entry number " + Quoted(text) + " (must be in the range 1.." + std::to_string(size.Entries) + ")";
  return std::nullopt;
}

}  // namespace

std::string Quoted(std::string_view argument) {
  std::string out = "'";
  bool quoting = true;
  for (std::size_t i = 0; i < argument.size();) {
    std::size_t length = PrintableLength(argument, i);
    if (length != 0 && argument[i] != '\'') {
      if (!quoting) out += '\'';
      quoting = true;
      out.append(argument, i, length);
      i += length;
      continue;
    }
    if (quoting) out += '\'';
    quoting = false;
    if (length != 0) {  // a quote of its own
      out += "\\'";
      ++i;
      continue;
    }
    out += "$'";
    for (; i < argument.size() && PrintableLength(argument, i) == 0; ++i)
      AppendEscaped(out, static_cast<unsigned char>(argument[i]));
    out += '\'';
  }
  if (quoting) out += '\'';
  return out;
}

Request Parse(int argc, char* argv[], AnthologySize size) {
  Request request;
  std::string chosenBy;  // the option that chose the mode, as a message names it
  bool categoryGiven = false;
  std::string problem;
  // Only one of the options that choose what to print, or where the reader opens.
  auto choose = [&](Mode mode, const std::string& name) {
    if (!chosenBy.empty())
      problem = chosenBy == name ? name + " can only be given once" : chosenBy + " and " + name + " cannot be given together";
    chosenBy = name;
    request.Action = mode;
    return problem.empty();
  };
  // getopt keeps its place in globals: start afresh, and report problems here rather than on stderr.
  optind = 0;
  opterr = 0;
  for (;;) {
    int c = getopt_long(argc, argv, ShortOptions, LongOptions, nullptr);
    if (c == -1) break;
    // The argument just read, when the option ended it (a long option, or a short one that took an argument).
    const char* current = argv[optind - 1];
    switch (c) {
      case 'h': request.Action = Mode::Help; return request;
      case 'V': request.Action = Mode::Version; return request;
      case 'l':
      case 'r':
      case 't':
      case TitlesOption:
      case FortuneOption: {
        const Mode modes[] = {Mode::List, Mode::Random, Mode::Today, Mode::Titles, Mode::Fortune};
        const int options[] = {'l', 'r', 't', TitlesOption, FortuneOption};
        Mode mode = modes[std::find(std::begin(options), std::end(options), c) - std::begin(options)];
        if (!choose(mode, LongName(c))) return Bad(problem);
        break;
      }
      case 'n':
      case OpenOption:
        if (!choose(c == 'n' ? Mode::Entry : Mode::Reader, LongName(c))) return Bad(problem);
        if (std::optional<uint16_t> n = EntryNumber(optarg, size, problem))
          request.Entry = *n;
        else
          return Bad(problem);
        break;
      case FindOption:
        if (!choose(Mode::Find, LongName(c))) return Bad(problem);
        request.Text = optarg;
        break;
      case ResumeOption:
        if (!choose(Mode::Reader, LongName(c))) return Bad(problem);
        request.Resume = true;
        break;
      case 'c': {
        std::optional<int32_t> k = InRange(optarg, size.Categories);
        if (!k)
          return Bad("invalid category " + Quoted(optarg) + " (must be in the range 1.." + std::to_string(size.Categories) + ")");
        request.Category = static_cast<uint8_t>(*k);
        categoryGiven = true;
        break;
      }
      case ':':
        if (std::strncmp(current, "--", 2) == 0) return Bad("option '" + LongName(optopt) + "' requires an argument");
        return Bad("option requires an argument -- " + Quoted(std::string(1, static_cast<char>(optopt))));
      default:
        // A known option here is a long option that was given an argument it does not take.
        if (optopt != 0 && !LongName(optopt).empty()) return Bad("option '" + LongName(optopt) + "' doesn't allow an argument");
        if (optopt != 0) return Bad("invalid option -- " + Quoted(std::string(1, static_cast<char>(optopt))));
        if (std::strncmp(current, "--", 2) == 0)
          if (std::string possible = Possibilities(current); !possible.empty())
            return Bad("option " + Quoted(current) + " is ambiguous; possibilities: " + possible);
        return Bad("unrecognized option " + Quoted(current));
    }
  }
  // +N, as a pager or an editor takes it.
  for (; optind < argc; ++optind) {
    const char* operand = argv[optind];
    if (operand[0] != '+') return Bad("extra operand " + Quoted(operand));
    if (!choose(Mode::Reader, "+N")) return Bad(problem);
    if (std::optional<uint16_t> n = EntryNumber(operand, size, problem))  // its + read as a sign
      request.Entry = *n;
    else
      return Bad(problem);
  }
  bool takesCategory = request.Action == Mode::Random || request.Action == Mode::Today || request.Action == Mode::Find ||
                       request.Action == Mode::Titles;
  if (categoryGiven && !takesCategory) return Bad("--category is only for --random, --today, --find and --titles");
  return request;
}

}  // namespace command_line
