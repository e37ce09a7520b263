// What the terminal shows when the page does not fit: the longest form of the notice that fits,
// wrapped into lines and centred; on a tiny terminal down to the current size, or as much of it as fits. Rows and columns are 0-based on the terminal. No curses here.
#pragma once

#include <string>
#include <vector>

struct NoticeLine {
  int Row = 0;
  int Column = 0;
  std::string Text;
  bool operator==(const NoticeLine&) const = default;
};

// The notice for a terminal of width x height; every line lies inside the terminal.
std::vector<NoticeLine> SizeNotice(int width, int height);

// The text in lines no wider than width, a size ("80 x 25") kept whole; false when it needs more than
// maxLines or a word is wider than the line.
bool WrapNotice(const std::string& text, int width, int maxLines, std::vector<std::string>& noticeLines);
