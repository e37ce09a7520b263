// The run time's conversion of text to a whole number, as the go-to prompt and the command line read one.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

// Leading blanks, an optional sign, then decimal digits or '$' and hexadecimal digits, and nothing after;
// empty when it is not a number or does not fit 32 bits.
std::optional<int32_t> ConvertNumber(std::string_view text);
