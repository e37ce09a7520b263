#include "host/size_notice.h"

#include <algorithm>

namespace {

// The words of a notice; a size ("80 x 25") stays one word, since split over two lines it reads as nonsense.
std::vector<std::string> NoticeWords(const std::string& text) {
  std::vector<std::string> words;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = std::min(text.find(' ', start), text.size());
    words.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  std::vector<std::string> joined;
  for (std::size_t i = 0; i < words.size(); ++i) {
    if (words[i] == "x" && !joined.empty() && i + 1 < words.size())
      joined.back() += " x " + words[++i];
    else
      joined.push_back(words[i]);
  }
  return joined;
}

}  // namespace

bool WrapNotice(const std::string& text, int width, int maxLines, std::vector<std::string>& noticeLines) {
  noticeLines.clear();
  std::string line;
  for (const std::string& word : NoticeWords(text)) {
    if (static_cast<int>(word.size()) > width) return false;
    if (!line.empty() && static_cast<int>(line.size() + 1 + word.size()) > width) {
      noticeLines.push_back(line);
      line.clear();
    }
    if (!line.empty()) line += ' ';
    line += word;
  }
  if (!line.empty()) noticeLines.push_back(line);
  return static_cast<int>(noticeLines.size()) <= maxLines;
}

std::vector<NoticeLine> SizeNotice(int width, int height) {
  if (width < 1 || height < 1) return {};
  std::string shownWidth = std::to_string(width), shownHeight = std::to_string(height);
  std::string size = shownWidth + "x" + shownHeight;
  // From the whole notice down to the current size alone, which comes first once the forms get short.
  const std::string forms[] = {
      "Cordalune needs 80 x 25; this terminal is " + shownWidth + " x " + shownHeight + ". Please enlarge it. Ctrl+C quits.",
      "needs 80 x 25, is " + shownWidth + " x " + shownHeight + ". Ctrl+C quits.",
      "needs 80 x 25, is " + shownWidth + " x " + shownHeight,
      size + ", needs 80x25",
      size + " < 80x25",
      size + "!",
      size,
  };
  std::vector<std::string> lines;
  bool fits = false;
  for (const std::string& form : forms)
    if ((fits = WrapNotice(form, width, height, lines))) break;
  if (!fits) {
    // Narrower than the size itself: as much of it as the terminal holds, broken into its rows.
    lines.clear();
    for (std::size_t at = 0; at < size.size() && static_cast<int>(lines.size()) < height; at += static_cast<std::size_t>(width))
      lines.push_back(size.substr(at, static_cast<std::size_t>(width)));
  }
  std::vector<NoticeLine> placed;
  int top = std::max(0, (height - static_cast<int>(lines.size())) / 2);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    int left = std::max(0, (width - static_cast<int>(lines[i].size())) / 2);
    placed.push_back({top + static_cast<int>(i), left, lines[i]});
  }
  return placed;
}
