// Where the entry view puts an entry: the heading's column, the column before every other line, the top row.
// Columns and rows are 1-based screen positions; lengths are in characters after decoding.
// The store's generator uses the same arithmetic to reject headings that would leave the screen.
#pragma once

#include <cstddef>
#include <span>

struct EntryLayout {
  int TitleColumn = 0;
  int BodyColumn = 0;
  int TopRow = 0;
};

// lengths[0] is the heading; the rest are the other lines, the empty last line included.
constexpr EntryLayout LayOutEntry(std::span<const int> lengths) {
  int lineCount = static_cast<int>(lengths.size());
  int total = 0, longest = 0;
  for (std::size_t i = 1; i < lengths.size(); ++i) {
    total += lengths[i];
    if (lengths[i] > longest) longest = lengths[i];
  }
  int average = lineCount > 0 ? (2 * total + lineCount) / (2 * lineCount) : 0;
  EntryLayout layout;
  layout.BodyColumn = (80 - longest) / 2 + 1;
  layout.TopRow = (25 - lineCount) / 2 + 2;
  int headingLength = lengths.empty() ? 0 : lengths[0];
  layout.TitleColumn = layout.BodyColumn + (average + longest) / 4 - headingLength / 2;
  if (layout.TitleColumn < layout.BodyColumn) layout.TitleColumn += 4;
  if (layout.TitleColumn == layout.BodyColumn) layout.TitleColumn += 1;
  return layout;
}
