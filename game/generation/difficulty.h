#pragma once
// Difficulty: the options of one generation. A new object holds the defaults that apply to
// every field a difficulty table leaves alone.
#include <cstdint>

namespace game {

struct Difficulty {
  std::int32_t iterationCount = 3;  // depth of the tree; the root alone is depth 0
  std::int32_t sampleCount = 1;     // candidate plans, one per frame; at least 1
  std::int32_t minHallLength = 1;   // in sections
  std::int32_t maxHallLength = 3;   // inclusive
  std::int32_t minChildCount = 0;   // child halls attempted per parent
  std::int32_t maxChildCount = 3;   // inclusive
  bool spawnRedGate = false;        // the end lies behind a red gate; its key is hidden
  bool spawnGreenGate = false;      // a green branch; the red key lies inside it
  bool spawnYellowGate = false;
  bool spawnPowerUps = false;             // dead ends become power-up rooms
  bool spawnEnemiesWithPowerUps = false;  // enemy spawn points may hand out power-ups
  std::int32_t minEnemySpawnRadius = 4;   // spacing of enemy posts, in sections (square)
  bool spawnOneEnemy = true;
  bool spawnTwoEnemies = false;
  bool spawnThreeEnemies = false;
  // Hazard pieces in plain corridor sections (never the spawn's section or its neighbours, nor a
  // section holding a post, room, gate or the end): the share of those sections that get one,
  // and the kinds a piece may hold. A piece is chosen among those whose every kind is allowed.
  float hazardChance = 0;
  bool spawnLava = false;
  bool spawnSpikes = false;      // free-standing
  bool spawnSpikeWalls = false;  // spikes against a wall
  bool spawnBarrels = false;
  bool spawnRicochetWalls = false;
};

}  // namespace game
