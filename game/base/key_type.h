#pragma once
// The colours of keys and gates: a key opens the gates of its colour. Shared by the actors, the
// interface's key inventory and the level generator's halls.
#include <cstdint>

namespace game {

enum class KeyType : std::int32_t { Red = 0, Green = 1, Blue = 2, Yellow = 3, None = 4 };

}  // namespace game
