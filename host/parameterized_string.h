// terminfo's parameterised strings (cursor moves, colours, counts), expanded here: the one way the front
// end fills in a capability's numbers. Capabilities come from files anyone may point TERMINFO at, so a
// string is checked before it is used: one that asks for a string parameter is not one we can fill.
#pragma once

#include <string>
#include <string_view>

namespace parameterized {

// Whether every parameter the string uses is a number (no %s or %l, which take strings).
bool NumbersOnly(std::string_view capability);

// The string with its parameters filled in, as terminfo's own expansion gives it for numbers; at most
// MaxLength bytes. A string that fails NumbersOnly is not to be expanded. The static variables (%PA-%PZ) are a
// set apart from the dynamic ones (%Pa-%Pz) but last for one expansion too: no capability the front end uses
// keeps one from a call to the next.
constexpr std::size_t MaxLength = 128;
std::string Expand(std::string_view capability, int p1 = 0, int p2 = 0);

// The same, written at out (room for MaxLength bytes); returns the end.
char* ExpandInto(char* out, std::string_view capability, int p1, int p2);

// Whether the expansion with these numbers stays within MaxLength: one that does not comes out empty, so a
// capability that runs past it at the numbers it is given is refused when it is read.
bool Fits(std::string_view capability, int p1 = 0, int p2 = 0);

// What a capability must be for the front end to use it: numbers only, and room for its expansion whatever
// numbers it is given (up to 0xFFFFFF, the largest, an RGB colour).
bool Usable(std::string_view capability);

}  // namespace parameterized
