// The command line's parser on arbitrary arguments: it gives a mode whose numbers lie in the anthology's
// ranges, the same answer for the same arguments, and for bad use a message with no control byte in it,
// which would otherwise reach the user's terminal.
// Input: arguments separated by zero bytes; the first few become options more often when they start with 01h.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "cli/command_line.h"
#include "tests/fuzz/fuzz_check.h"

namespace {

const char* const Options[] = {
    "-h",       "-V",       "-l",         "-n",          "-r",        "-c",     "--help",  "--version", "--list", "--entry",
    "--entry=", "--random", "--category", "--category=", "--ent",     "--",     "-rc",     "-n1",       "-c11",   "-t",
    "--today",  "--find",   "--find=",    "--titles",    "--fortune", "--open", "--open=", "--resume",  "+",      "--r"};

command_line::Request Parse(std::vector<std::string> arguments) {
  std::vector<char*> argv;
  for (std::string& a : arguments) argv.push_back(a.data());
  argv.push_back(nullptr);
  return command_line::Parse(static_cast<int>(arguments.size()), argv.data(), {312, 11});
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  std::vector<std::string> arguments{"cordalune"};
  std::string current;
  for (std::size_t i = 0; i <= size; ++i) {
    if (i == size || data[i] == 0) {
      if (current.size() >= 2 && current[0] == '\x01')
        current = Options[static_cast<unsigned char>(current[1]) % (sizeof Options / sizeof *Options)] + current.substr(2);
      arguments.push_back(current);
      current.clear();
      if (arguments.size() > 12) break;
      continue;
    }
    current += static_cast<char>(data[i]);
  }
  command_line::Request request = Parse(arguments);
  command_line::Request again = Parse(arguments);
  FUZZ_CHECK(request.Action == again.Action && request.Entry == again.Entry && request.Category == again.Category &&
                 request.Resume == again.Resume && request.Text == again.Text && request.Problem == again.Problem,
             "the same arguments read twice gave two answers");
  using command_line::Mode;
  if (request.Action == Mode::Entry) FUZZ_CHECK(request.Entry >= 1 && request.Entry <= 312, "an entry outside the anthology");
  if (request.Action == Mode::Reader) {
    FUZZ_CHECK(request.Entry <= 312, "the reader opening outside the anthology");
    FUZZ_CHECK(!(request.Resume && request.Entry != 0), "two places to open on");
  }
  FUZZ_CHECK(request.Category <= 11, "a category outside the anthology");
  // --help and --version answer where they stand, whatever came before them.
  if (request.Category != 0)
    FUZZ_CHECK(request.Action == Mode::Random || request.Action == Mode::Today || request.Action == Mode::Find ||
                   request.Action == Mode::Titles || request.Action == Mode::Help || request.Action == Mode::Version,
               "a category for a mode that takes none");
  if (request.Action == Mode::BadUse) {
    FUZZ_CHECK(!request.Problem.empty(), "bad use without a word on what");
    for (unsigned char c : request.Problem) FUZZ_CHECK(c >= 0x20 && c != 0x7F, "a control byte in a message");
  } else {
    FUZZ_CHECK(request.Problem.empty(), "a problem told without bad use");
  }
  return 0;
}
