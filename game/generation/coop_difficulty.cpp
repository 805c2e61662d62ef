#include "game/generation/coop_difficulty.h"

#include <limits>

namespace game {

const Difficulty* FindCoopDifficulty(const std::vector<CoopDifficulty>& table, std::int32_t level) {
  for (const CoopDifficulty& entry : table)
    if (entry.minLevel <= level && level <= entry.maxLevel) return &entry.options;
  return nullptr;
}

std::vector<CoopDifficulty> DefaultCoopDifficulties() {
  std::vector<CoopDifficulty> table;

  // Hazards come in by rows: none in the first levels, then barrels and ricochet walls (things to
  // shoot and to bank shots off), then spikes of both kinds, and lava at the deepest.

  // First levels: a small tree, single enemies, no gates, no hazards.
  CoopDifficulty first{0, 1, {}};
  first.options.iterationCount = 3;
  first.options.sampleCount = 8;
  first.options.minChildCount = 1;
  first.options.maxChildCount = 2;
  first.options.spawnPowerUps = true;
  first.options.minEnemySpawnRadius = 3;
  table.push_back(first);

  // The end behind a red gate.
  CoopDifficulty red{2, 4, {}};
  red.options.iterationCount = 4;
  red.options.sampleCount = 10;
  red.options.minChildCount = 1;
  red.options.spawnRedGate = true;
  red.options.spawnPowerUps = true;
  red.options.minEnemySpawnRadius = 3;
  red.options.spawnTwoEnemies = true;
  red.options.hazardChance = 0.35f;
  red.options.spawnBarrels = true;
  red.options.spawnRicochetWalls = true;
  table.push_back(red);

  // The red key behind a green gate; enemies may carry power-ups.
  // Two locked branches need a bushy tree: about a third of the candidates hold both, so a
  // dozen candidates almost always give a plan with every key.
  CoopDifficulty green{5, 9, {}};
  green.options.iterationCount = 6;
  green.options.sampleCount = 12;
  green.options.minChildCount = 2;
  green.options.maxChildCount = 4;
  green.options.spawnRedGate = true;
  green.options.spawnGreenGate = true;
  green.options.spawnPowerUps = true;
  green.options.spawnEnemiesWithPowerUps = true;
  green.options.minEnemySpawnRadius = 3;
  green.options.spawnTwoEnemies = true;
  green.options.hazardChance = 0.45f;
  green.options.spawnBarrels = true;
  green.options.spawnRicochetWalls = true;
  green.options.spawnSpikes = true;
  green.options.spawnSpikeWalls = true;
  table.push_back(green);

  // Every gate, crowded posts, every hazard.
  // About one candidate in seven holds all three branches with their keys.
  CoopDifficulty all{10, std::numeric_limits<std::int32_t>::max(), {}};
  all.options.iterationCount = 6;
  all.options.sampleCount = 30;
  all.options.minChildCount = 2;
  all.options.maxChildCount = 4;
  all.options.spawnRedGate = true;
  all.options.spawnGreenGate = true;
  all.options.spawnYellowGate = true;
  all.options.spawnPowerUps = true;
  all.options.spawnEnemiesWithPowerUps = true;
  all.options.minEnemySpawnRadius = 2;
  all.options.spawnTwoEnemies = true;
  all.options.spawnThreeEnemies = true;
  all.options.hazardChance = 0.55f;
  all.options.spawnBarrels = true;
  all.options.spawnRicochetWalls = true;
  all.options.spawnSpikes = true;
  all.options.spawnSpikeWalls = true;
  all.options.spawnLava = true;
  table.push_back(all);
  return table;
}

}  // namespace game
