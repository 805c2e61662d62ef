/*
 * Finds '#' references in a text and replaces substrings, both by scanning forward from the last
 * match.
 */
#include "game/base/key_references.h"

#include <utility>

namespace game {

std::vector<std::string_view> FindKeyReferences(std::string_view text) {
  std::vector<std::string_view> out;
  std::size_t i = text.find('#');
  while (i != std::string_view::npos) {
    std::size_t end = i + 1;
    while (end < text.size() && IsKeyCharacter(text[end])) ++end;
    // A '#' with no word character after it is skipped: "##ab" yields only "#ab".
    if (end > i + 1) {
      out.push_back(text.substr(i, end - i));
      i = text.find('#', end);
    } else {
      i = text.find('#', i + 1);
    }
  }
  return out;
}

std::size_t ReplaceAll(std::string& text, std::string_view from, std::string_view to) {
  if (from.empty()) return 0;
  std::size_t count = 0;
  std::string out;
  std::size_t start = 0;
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, start)) {
    out.append(text, start, at - start);
    out.append(to);
    start = at + from.size();
    ++count;
  }
  if (count == 0) return 0;
  out.append(text, start, std::string::npos);
  // The text is unchanged until here, so from and to may be views into it; such views are stale
  // afterwards.
  text = std::move(out);
  return count;
}

}  // namespace game
