#pragma once
// The co-operative difficulty table: generator options per range of co-operative level numbers.
// The level scene holds the table (GameManager.coopDifficulties); the match flow looks up the
// entry for the level about to be generated.
#include <cstdint>
#include <vector>

#include "game/generation/difficulty.h"

namespace game {

struct CoopDifficulty {
  std::int32_t minLevel = 0;
  std::int32_t maxLevel = 0;  // inclusive
  Difficulty options;
};

// The options of the first entry, in table order, whose range holds `level`; null when none does
// (the generator then keeps the options it has).
const Difficulty* FindCoopDifficulty(const std::vector<CoopDifficulty>& table, std::int32_t level);

// The table the level scene ships with: larger trees, more enemies and more locked branches as
// the co-operative level number rises, and hazards in the corridors after the first levels.
std::vector<CoopDifficulty> DefaultCoopDifficulties();

}  // namespace game
