/*
 * Counting, cutting and popping all step by SequenceLength, so they agree on where characters
 * begin even in malformed text, while StripControls filters single bytes.
 */
#include "engine/ui/utf8.h"

namespace eng::ui::utf8 {

// Requires i < s.size(). The lead byte gives the expected length: 0xE2 >> 4 is 0xE, so 3.
std::size_t SequenceLength(std::string_view s, std::size_t i) {
  auto b = static_cast<unsigned char>(s[i]);
  std::size_t n = b < 0x80           ? 1
                  : (b >> 5) == 0x6  ? 2
                  : (b >> 4) == 0xE  ? 3
                  : (b >> 3) == 0x1E ? 4
                                     : 1;
  // Checked before the loop below, which would otherwise index past the end of a truncated
  // sequence.
  if (n == 1 || i + n > s.size()) return 1;
  for (std::size_t k = 1; k < n; ++k)
    if ((static_cast<unsigned char>(s[i + k]) >> 6) != 0x2) return 1;
  return n;
}

std::size_t CharCount(std::string_view s) {
  std::size_t count = 0;
  for (std::size_t i = 0; i < s.size(); i += SequenceLength(s, i)) ++count;
  return count;
}

std::string_view Prefix(std::string_view s, std::size_t maxChars) {
  std::size_t i = 0;
  for (std::size_t n = 0; i < s.size() && n < maxChars; ++n) i += SequenceLength(s, i);
  return s.substr(0, i);
}

void PopBack(std::string& s) {
  if (s.empty()) return;
  // Walk from the front so malformed bytes are treated exactly as CharCount treats them.
  std::size_t last = 0;
  for (std::size_t i = 0; i < s.size(); i += SequenceLength(s, i)) last = i;
  s.erase(last);
}

std::string StripControls(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (char c : s) {
    auto b = static_cast<unsigned char>(c);
    // Bytes of multi-byte characters are 0x80 or above, so none is dropped here.
    if (b < 0x20 || b == 0x7F) continue;
    out.push_back(c);
  }
  return out;
}

}  // namespace eng::ui::utf8
