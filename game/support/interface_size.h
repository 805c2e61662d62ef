#pragma once
// The interface's canvases always hold this many canvas units each way, so a screen laid out in
// a 1080 square around the centre fits any window: a short wide one (1280x400) scales down
// instead of cutting the panels. Screens that need more width (side by side cards, page
// arrows) give their elements a portrait placement for windows taller than wide.
#include "engine/math/vec.h"

namespace game {

inline constexpr eng::Vec2 kInterfaceMinimum{1080, 1080};

}  // namespace game
