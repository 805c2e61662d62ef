/*
 * Scans the mark-up once, byte by byte, keeping a count of open tags and one pending piece of text
 * that is handed over whenever a tag is met.
 */
#include "engine/ui/rich_text.h"

namespace eng::ui {

std::vector<TextRun> ParseRichText(std::string_view text, bool baseBold) {
  std::vector<TextRun> runs;
  int depth = 0;
  std::string current;
  auto style = [&] { return baseBold || depth > 0; };
  auto flush = [&] {
    if (current.empty()) return;
    // Merges with the last run when the style ends up unchanged: "a<b></b>b" gives the single run
    // "ab".
    if (!runs.empty() && runs.back().bold == style())
      runs.back().text += current;
    else
      runs.push_back({current, style()});
    current.clear();
  };
  std::size_t i = 0;
  while (i < text.size()) {
    if (text.compare(i, 3, "<b>") == 0) {
      // Flushed before the depth changes, because style() reads it.
      flush();
      ++depth;
      i += 3;
    } else if (text.compare(i, 4, "</b>") == 0 && depth > 0) {
      flush();
      --depth;
      i += 4;
    } else {
      current.push_back(text[i]);
      ++i;
    }
  }
  flush();
  return runs;
}

std::string StripRichText(std::string_view text) {
  std::string out;
  for (const TextRun& r : ParseRichText(text)) out += r.text;
  return out;
}

}  // namespace eng::ui
