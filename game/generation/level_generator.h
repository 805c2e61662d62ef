#pragma once
// LevelGenerator: plans co-operative levels as a tree of halls on a grid of sections and has the
// chosen plan stamped into the scene's level.
//
// Generate() is a stepped task: after the end of the frame it builds one candidate plan per
// frame (`options.sampleCount` of them) and keeps the largest one that has an end and every
// requested branch and key (CandidateChoice); while none has, it builds more (up to
// kMaxExtraCandidates). Then, in a single frame, it clears the level, stamps the chosen plan,
// marks enemy spawn points for power-ups and raises OnLevelGenerated. Options under which no
// candidate can be finished stamp nothing and raise nothing, with an error line. The game flow
// picks `options` before it starts the task; the generator keeps no other state between
// generations. Random draws come from the scene's random source (seedable), integer draws
// excluding their upper bound, float draws including both ends.
//
// The plan (GenerateHalls): depth 0 is the root hall, the spawn; each further iteration gives
// every hall of the previous depth up to maxChildCount perpendicular children, dropping those
// that would touch the plan. Roles: the end lies in the deepest depth, or, with red gates, in
// the red branch; a branch takes in every descendant of its first hall; dead ends may hold keys
// and power-ups. With green gates on, the red key lies in the green branch and the green key
// outside every branch: green key, red key, then the end.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/behaviour.h"
#include "engine/core/event.h"
#include "engine/core/random.h"
#include "engine/core/task.h"
#include "game/generation/difficulty.h"
#include "game/generation/generated_level.h"
#include "game/generation/hall.h"

namespace game {

class LevelGenerator : public eng::Behaviour {
 public:
  using Direction = game::Direction;
  using HallType = game::HallType;
  using Hall = game::Hall;
  using Difficulty = game::Difficulty;
  using LevelGeneratorEvent = eng::Event<>;

  // Raised once each time a generated level is in the tile grid.
  LevelGeneratorEvent OnLevelGenerated;
  Difficulty options;
  float levelEndSpawnChance = 0.5f;      // per hall of the deepest depth (without red gates)
  float enemyPowerUpSpawnChance = 0.2f;  // per power-up, for enemy spawn points
  std::int32_t redBranchIteration = 3;   // the red branch starts at depth redBranchIteration-1
  std::int32_t greenBranchIteration = 3;
  std::int32_t yellowBranchIteration = 3;

  // Candidates made beyond sampleCount, at most, when none of those could be finished.
  static constexpr std::int32_t kMaxExtraCandidates = 500;

  // Generates, stamps and announces a level over sampleCount + 1 frames, or more while no
  // candidate can be finished. The caller starts it on a behaviour of its own. A sampleCount
  // below 1 is taken as 1, with a log line.
  eng::Task Generate();
  // One candidate plan.
  std::unique_ptr<GeneratedLevel> GenerateHalls();
  // A hall at the grid origin with a random direction and length.
  std::unique_ptr<Hall> GenerateHall();
  // A hall branching sideways from `parent`, starting beside one of its sections. The caller
  // adds it to the parent's childs.
  std::unique_ptr<Hall> GenerateHallByParent(Hall& parent);
  // "one", "two" or "three" among the enemy counts the options allow, or nothing.
  std::optional<std::string> GetRandomEnemyCount();
  // A hazard piece for a plain corridor section of this neighbour mask, or nothing: a draw
  // against `options.hazardChance`, then one among the layouts whose kinds the options allow.
  // Draws nothing at all when the options allow no hazard, so levels without hazards come out
  // of a seed as they always did.
  std::optional<std::string> GetRandomHazardPiece(std::uint8_t mask);
  // Square range test: both |dx| and |dy| at most `radius`.
  static bool IsInRange(Vector2Int pos, Vector2Int point, std::int32_t radius);

  // Stamps `plan` into the scene's level (cleared first), marks enemy spawn points for
  // power-ups and raises OnLevelGenerated: the last step of Generate. False (logged) when the
  // scene has no LevelManager.
  bool Apply(const GeneratedLevel& plan);

  // The running generation's share of candidates done, 0 .. 1, for the loading screen; 1 when
  // no generation runs.
  float Progress() const { return progress_; }
  bool IsGenerating() const { return generating_; }

  // The random source: the scene's, else one of this generator's own.
  eng::Random& Rng();

 private:
  float progress_ = 1;
  bool generating_ = false;
  std::unique_ptr<eng::Random> fallback_;
};

}  // namespace game
