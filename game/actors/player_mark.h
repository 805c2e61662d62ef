#pragma once
// Players in a match are told apart by their place in the lobby row, which the host hands out
// (the lowest place free when a player arrives, so one who leaves frees a place and nobody
// doubles up): its number, on a badge in the place's colour beside the nickname label, and,
// when another player wears the same skin, the hull tinted towards that colour. The row puts
// every second label under its tank, so long names of neighbours do not run into each other.
#include <vector>

#include "engine/math/vec.h"

namespace eng::ui {
class Text;
}

namespace game {

// The lowest place in 0 .. count-1 that is not taken (count when all are).
int FirstFreeLobbySlot(const std::vector<int>& taken, int count);
// Where place `slot` of a row of `count` places `spacing` apart stands, along x.
float LobbySlotX(int slot, int count, float spacing);
// The badge of player `number` on `label` (made once, then refreshed); number 0 hides it.
void ShowPlayerBadge(eng::ui::Text& label, int number);
// The hull colour for a player whose skin another player wears too: between the skin's colour
// and the player's, so the skin still shows.
eng::Color SharedSkinTint(eng::Color skin, int number);

}  // namespace game
