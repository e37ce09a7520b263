// Text helpers shared by every subsystem: upper-case copies, filled strings, substring search.
// Positions are 1-based; 0 means not found.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/short_string.h"

// a to z become A to Z; every other byte, code page 437 letters included, stays.
uint8_t UpCase(uint8_t ch);
ShortString<255> UpperCopy(std::string_view text);
ShortString<255> FillString(uint8_t ch, uint8_t count);
// The leftmost occurrence of pattern in text, compared byte for byte.
uint8_t FindText(std::string_view pattern, std::string_view text);
