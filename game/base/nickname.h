#pragma once
// A player's nickname travels as the lobby's name in the announcement "{id};{port};{name};{data}"
// and is shown above the player's tank, so it never carries the field separator ';' or a
// control character. Cleaned wherever a nickname is made: typed, loaded, given on the command
// line.
#include <cstddef>
#include <string>
#include <string_view>

namespace game {

// The longest nickname, in characters (code points).
inline constexpr std::size_t kMaxNicknameLength = 24;
// What a nickname field refuses to take.
inline constexpr const char* kNicknameRefused = ";";
// The nickname used when none is left.
inline constexpr const char* kDefaultNickname = "Player";

// `text` without ';', C0 and C1 control characters and DEL, cut to kMaxNicknameLength
// characters; the default nickname when nothing is left.
std::string CleanNickname(std::string_view text);

}  // namespace game
