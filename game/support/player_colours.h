#pragma once
// The colours that tell players apart in a match, in the order of their places in the lobby:
// a palette chosen so that red-green and blue-yellow colour blindness keep them apart, and of
// different lightness, so that even in grey they differ. The number beside the colour is what
// tells players apart for sure.
#include <array>

#include "engine/math/vec.h"

namespace game {

inline constexpr std::array<eng::Color, 7> kPlayerColours{{
    {0.90f, 0.62f, 0.00f, 1},  // orange
    {0.34f, 0.71f, 0.91f, 1},  // sky blue
    {0.94f, 0.89f, 0.26f, 1},  // yellow
    {0.80f, 0.47f, 0.65f, 1},  // reddish purple
    {0.00f, 0.62f, 0.45f, 1},  // bluish green
    {0.84f, 0.37f, 0.00f, 1},  // vermilion
    {0.00f, 0.45f, 0.70f, 1},  // blue
}};

// The colour of player `number` (1 for the first place); numbers past the list start it again.
inline eng::Color PlayerColour(int number) {
  const int n = static_cast<int>(kPlayerColours.size());
  return kPlayerColours[static_cast<std::size_t>(((number - 1) % n + n) % n)];
}

}  // namespace game
