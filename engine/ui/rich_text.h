#pragma once
// The interface's rich-text mark-up: `<b>` ... `</b>` makes text bold (nesting allowed).
// Any other tag, a `</b>` without an open `<b>`, and a lone `<` are shown as written.
#include <string>
#include <string_view>
#include <vector>

namespace eng::ui {

struct TextRun {
  std::string text;
  bool bold = false;
  bool operator==(const TextRun&) const = default;
};

// Splits `text` into runs of equal boldness; `baseBold` is the style outside any tag. Adjacent
// runs never share a style and no run is empty.
std::vector<TextRun> ParseRichText(std::string_view text, bool baseBold = false);

// The text without the mark-up (what a reader sees).
std::string StripRichText(std::string_view text);

}  // namespace eng::ui
