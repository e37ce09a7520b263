// Reads the anthology's category files and checks every rule the store and the entry view rely on.
// Problems are reported as "file:line: rule" so the build can point at the entry to mend.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

struct SourceEntry {
  int Line = 0;                    // line of the heading in its file
  std::vector<std::string> Lines;  // heading first, as written
};

struct SourceCategory {
  std::string File;
  std::vector<SourceEntry> Entries;
};

struct CategoryRule {
  const char* FileName;
  int EntryCount;
};

// The eleven category files in order, with the number of entries each must hold.
const std::vector<CategoryRule>& AnthologyCategories();
// Categories 1 to this one form volume 1, the rest volume 2.
constexpr std::size_t FirstVolumeCategories = 5;

struct AnthologyLimits {
  std::size_t MinTotalBytes = 100000;
  std::size_t MaxTotalBytes = 150000;
  bool CheckCounts = true;  // fixtures in tests hold fewer entries
};

// Splits one file's text into entries and checks the rules that concern one file.
std::vector<SourceEntry> ParseCategory(const std::string& file, const std::string& text, std::vector<std::string>& errors);

// Reads the eleven files of dir and checks every rule, the anthology-wide ones included.
std::vector<SourceCategory> ReadAnthology(const std::string& dir, const AnthologyLimits& limits,
                                          std::vector<std::string>& errors);

// The checks that span files: headings unique, one heading with leading blanks, size, and no
// run of six or more words shared by two entries.
void CheckAnthology(const std::vector<SourceCategory>& categories, const AnthologyLimits& limits,
                    std::vector<std::string>& errors);

// The heading as the decoder gives it: leading blanks and slashes dropped.
std::string ShownHeading(const std::string& heading);
