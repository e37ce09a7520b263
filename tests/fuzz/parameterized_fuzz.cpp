// terminfo's parameterised strings, built by the input from the language's own pieces (parameters,
// constants, variables, arithmetic and logic, conditions, printf-like conversions, plain text), expanded here
// and by terminfo's library for numbers of the input's choosing: both give the same bytes. The library keeps
// every distinct string it is given for good, so only a bounded set of strings is compared: once it is full,
// new strings are expanded by ours alone (still checked by the sanitizers) and only those seen before compared.
#include <term.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_set>

#include "host/parameterized_string.h"
#include "tests/fuzz/fuzz_check.h"

namespace {

constexpr std::size_t ComparedStrings = 1 << 14;  // a few megabytes of the library's memory at most

// Pieces both expansions read alike for any numbers. Division and remainder are left out: terminfo's library
// divides without a guard against zero; so are the static variables, which it keeps from one call to the next,
// and "%:+d", which it reads as no conversion at all where printf's rules make it a signed one.
const char* const Pieces[] = {"%p1", "%p2",   "%{0}", "%{1}", "%{7}", "%{42}", "%'A'", "%Pa", "%ga",   "%Pb", "%gb",
                              "%+",  "%-",    "%*",   "%&",   "%|",   "%^",    "%=",   "%>",  "%<",    "%A",  "%O",
                              "%!",  "%~",    "%d",   "%2d",  "%02d", "%x",    "%X",   "%o",  "%:-3d", "% d", "%i",
                              "%%",  "\033[", ";",    "H",    "m",    "%?",    "%t",   "%e",  "%;"};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  FuzzBytes in(data, size);
  int p1 = static_cast<int16_t>(in.NextWord()), p2 = static_cast<int16_t>(in.NextWord());
  std::string capability;
  int depth = 0;  // values on the stack: the library reads a short stack as an error of its own
  while (in.More() && capability.size() < 200) {
    std::string piece = Pieces[in.Next() % (sizeof Pieces / sizeof *Pieces)];
    int pops = piece == "%d" || piece == "%2d" || piece == "%02d" || piece == "%x" || piece == "%X" || piece == "%o" ||
                       piece == "%:-3d" || piece == "% d" || piece == "%Pa" || piece == "%Pb" || piece == "%t"
                   ? 1
               : piece.size() == 2 && std::string("+-*&|^=><AO").find(piece[1]) != std::string::npos ? 2
               : piece == "%!" || piece == "%~"                                                      ? 1
                                                                                                     : 0;
    int pushes = piece.starts_with("%p") || piece.starts_with("%{") || piece.starts_with("%'") || piece.starts_with("%g") ? 1
                 : pops == 2 || piece == "%!" || piece == "%~"                                                            ? 1
                                                                                                                          : 0;
    if (depth < pops) continue;
    depth += pushes - pops;
    capability += piece;
  }
  FUZZ_CHECK(parameterized::NumbersOnly(capability), "numbers taken for strings");
  // Without %p the library reads a string as termcap did, with the parameters already on the stack; every
  // capability the front end uses names its parameters.
  if (capability.find("%p") == std::string::npos) return 0;
  std::string ours = parameterized::Expand(capability, p1, p2);
  static std::unordered_set<std::string> compared;
  if (!compared.contains(capability)) {
    if (compared.size() >= ComparedStrings) return 0;
    compared.insert(capability);
  }
  const char* theirs = tiparm(capability.c_str(), p1, p2);
  // The library gives up on strings it finds malformed (an unbalanced condition), and ours on what would be
  // longer than any capability's expansion needs.
  if (theirs == nullptr || std::string_view(theirs).size() > parameterized::MaxLength) return 0;
  FUZZ_CHECK(ours == theirs, "the expansion differs from terminfo's");
  return 0;
}
