// The size notice: a few forms from the whole sentence down to the size alone. A size ("80 x 24") and
// "Ctrl+C quits." are never split over two lines, where they would read as nonsense.
#include "host/size_notice.h"

#include <algorithm>

namespace {

// The text in lines no wider than width, words split at blanks; '_' joins words into one and shows as a
// blank. Empty when it needs more than maxLines or a word is wider than the line.
std::vector<std::string> Wrap(const std::string& text, int width, int maxLines) {
  std::vector<std::string> lines;
  std::string line;
  for (std::size_t start = 0; start < text.size();) {
    std::size_t end = std::min(text.find(' ', start), text.size());
    std::string word = text.substr(start, end - start);
    start = end + 1;
    std::replace(word.begin(), word.end(), '_', ' ');
    if (static_cast<int>(word.size()) > width) return {};
    if (!line.empty() && static_cast<int>(line.size() + 1 + word.size()) > width) {
      lines.push_back(std::move(line));
      line.clear();
    }
    line += (line.empty() ? "" : " ") + word;
  }
  if (!line.empty()) lines.push_back(line);
  if (static_cast<int>(lines.size()) > maxLines) return {};
  return lines;
}

}  // namespace

std::vector<NoticeLine> SizeNotice(int width, int height) {
  if (width < 1 || height < 1) return {};
  std::string size = std::to_string(width) + "_x_" + std::to_string(height),
              compact = std::to_string(width) + "x" + std::to_string(height);
  const std::string forms[] = {
      "Cordalune needs 80_x_24; this terminal is " + size + ". Please enlarge it. Ctrl+C_quits.",
      "needs 80_x_24, is " + size + ". Ctrl+C_quits.",
      compact + ", needs 80x24",
      compact,
  };
  std::vector<std::string> lines;
  for (const std::string& form : forms)
    if (!(lines = Wrap(form, width, height)).empty()) break;
  // Narrower than the size itself: as much of it as the terminal holds, broken into its rows.
  if (lines.empty())
    for (std::size_t at = 0; at < compact.size() && static_cast<int>(lines.size()) < height;
         at += static_cast<std::size_t>(width))
      lines.push_back(compact.substr(at, static_cast<std::size_t>(width)));
  std::vector<NoticeLine> placed;
  int top = std::max(0, (height - static_cast<int>(lines.size())) / 2);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    int left = std::max(0, (width - static_cast<int>(lines[i].size())) / 2);
    placed.push_back({top + static_cast<int>(i), left, lines[i]});
  }
  return placed;
}
