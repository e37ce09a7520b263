// The eleven category names, in store order, as the bars and the menu show them.
// Shared with the command line, which lists them beside the program.
#pragma once

#include <string_view>

inline constexpr std::string_view CategoryNames[11] = {
    "Beauteous Love", "Fantastic Love",     "Woman the Goddess",  "The Mystery of Love",
    "Erotic Love",    "Immortal Love",      "The Pain of Love",   "The Contradictions of Love",
    "Love's Lies",    "The Ending of Love", "The Humour of Love",
};
