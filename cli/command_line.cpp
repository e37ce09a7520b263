// Option parsing with getopt_long; messages follow the GNU tools' wording.
#include "cli/command_line.h"

#include <getopt.h>

#include <cstring>

#include "platform/number_conversion.h"

namespace command_line {
namespace {

constexpr const char* ShortOptions = ":hVln:rc:";  // ':': a missing argument is told apart
const option LongOptions[] = {
    {"help", no_argument, nullptr, 'h'},
    {"version", no_argument, nullptr, 'V'},
    {"list", no_argument, nullptr, 'l'},
    {"entry", required_argument, nullptr, 'n'},
    {"random", no_argument, nullptr, 'r'},
    {"category", required_argument, nullptr, 'c'},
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

}  // namespace

Request Parse(int argc, char* argv[], AnthologySize size) {
  Request request;
  bool modeGiven = false, categoryGiven = false;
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
      case 'n':
      case 'r':
        if (modeGiven) return Bad("only one of --list, --entry and --random can be given");
        modeGiven = true;
        if (c == 'l') request.Action = Mode::List;
        if (c == 'r') request.Action = Mode::Random;
        if (c == 'n') {
          request.Action = Mode::Entry;
          std::optional<int32_t> n = InRange(optarg, size.Entries);
          if (!n)
            return Bad("invalid entry number '" + std::string(optarg) + "' (must be in the range 1.." +
                       std::to_string(size.Entries) + ")");
          request.Entry = static_cast<uint16_t>(*n);
        }
        break;
      case 'c': {
        std::optional<int32_t> k = InRange(optarg, size.Categories);
        if (!k)
          return Bad("invalid category '" + std::string(optarg) + "' (must be in the range 1.." +
                     std::to_string(size.Categories) + ")");
        request.Category = static_cast<uint8_t>(*k);
        categoryGiven = true;
        break;
      }
      case ':':
        if (std::strncmp(current, "--", 2) == 0) return Bad("option '" + LongName(optopt) + "' requires an argument");
        return Bad(std::string("option requires an argument -- '") + static_cast<char>(optopt) + "'");
      default:
        // A known option letter here is a long option that was given an argument it does not take.
        if (optopt != 0 && !LongName(optopt).empty()) return Bad("option '" + LongName(optopt) + "' doesn't allow an argument");
        if (optopt != 0) return Bad(std::string("invalid option -- '") + static_cast<char>(optopt) + "'");
        return Bad("unrecognized option '" + std::string(current) + "'");
    }
  }
  if (optind < argc) return Bad("extra operand '" + std::string(argv[optind]) + "'");
  if (categoryGiven && request.Action != Mode::Random) return Bad("--category is only for --random");
  return request;
}

}  // namespace command_line
