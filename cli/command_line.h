// The command line beside the reader: what the arguments ask for, read with getopt_long.
// No arguments means the reader, as do +N, --open and --resume, which choose its first entry; every other
// mode prints plain text and needs no terminal. Entry and category numbers are 1-based.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace command_line {

enum class Mode { Reader, Help, Version, List, Entry, Random, Today, Find, Titles, Fortune, BadUse };

// What the anthology holds, for checking the numbers given.
struct AnthologySize {
  uint16_t Entries = 0;
  uint8_t Categories = 0;
};

struct Request {
  Mode Action = Mode::Reader;
  uint16_t Entry = 0;    // with Mode::Entry; with Mode::Reader, the entry to open on (0: the usual start)
  uint8_t Category = 0;  // with Mode::Random, Today, Find and Titles; 0 means any
  bool Resume = false;   // with Mode::Reader: open on the entry shown when the reader last quit
  std::string Text;      // with Mode::Find, as given (UTF-8)
  std::string Problem;   // with Mode::BadUse, without the program's name
};

// An argument as a message shows it: in single quotes, as a shell would read it back, with every byte that a
// terminal could act on (C0 and C1 controls, DEL, bytes that are no UTF-8) written as $'\ooo' or $'\n' outside them.
std::string Quoted(std::string_view argument);

// Reads the arguments in order; -h and -V act where they stand: the arguments after them are not looked at.
// argv is permuted as getopt_long does: operands move behind the options. The one operand taken is +N.
Request Parse(int argc, char* argv[], AnthologySize size);

}  // namespace command_line
