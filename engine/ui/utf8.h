#pragma once
// Small UTF-8 helpers for text fields. Malformed bytes count as one character each, so outside
// text never makes these loop or read past the end.
#include <cstddef>
#include <string>
#include <string_view>

namespace eng::ui::utf8 {

// Bytes of the character starting at s[i] (1 for a malformed or truncated sequence).
std::size_t SequenceLength(std::string_view s, std::size_t i);
std::size_t CharCount(std::string_view s);
// The first `maxChars` characters.
std::string_view Prefix(std::string_view s, std::size_t maxChars);
// Removes the last character (no-op on an empty string).
void PopBack(std::string& s);
// Drops control characters (newlines, tabs, escapes) that a one-line field must not hold.
std::string StripControls(std::string_view s);

}  // namespace eng::ui::utf8
