// What the terminal shows when the page does not fit: the longest form of the notice that fits, wrapped into
// lines and centred; on a tiny terminal as much of the current size as fits. Rows and columns are 0-based
// on the terminal.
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
