#include "game/base/nickname.h"

#include <cstring>

namespace game {

std::string CleanNickname(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  std::size_t characters = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto b = static_cast<unsigned char>(text[i]);
    const bool starts = (b & 0xC0) != 0x80;  // the first byte of a character
    if (starts && characters == kMaxNicknameLength) break;
    if (b < 0x20 || b == 0x7F || std::strchr(kNicknameRefused, text[i]) != nullptr) continue;
    // C1 controls, U+0080 to U+009F, are 0xC2 0x80..0x9F in UTF-8.
    if (b == 0xC2 && i + 1 < text.size()) {
      const auto next = static_cast<unsigned char>(text[i + 1]);
      if (next >= 0x80 && next <= 0x9F) {
        ++i;
        continue;
      }
    }
    if (starts) ++characters;
    out.push_back(text[i]);
  }
  return out.empty() ? std::string(kDefaultNickname) : out;
}

}  // namespace game
