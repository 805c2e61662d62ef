#pragma once
// SectionType: what one occupied section of a plan is. Within each group of four the order is
// Up, Right, Down, Left, as Direction, so a typed value is its group's first value plus the
// direction. "Look" values name the way the piece faces; gate values name the way the hall that
// the gate opens into runs.
#include <cstdint>

#include "game/generation/hall.h"

namespace game {

enum class SectionType : std::int32_t {
  Empty = 0,
  Hall = 1,
  End = 2,
  SpawnLookUp = 3,
  SpawnLookRight = 4,
  SpawnLookDown = 5,
  SpawnLookLeft = 6,
  EnemyLookUp = 7,
  EnemyLookRight = 8,
  EnemyLookDown = 9,
  EnemyLookLeft = 10,
  PowerUpLookUp = 11,
  PowerUpLookRight = 12,
  PowerUpLookDown = 13,
  PowerUpLookLeft = 14,
  RedGateUp = 15,
  RedGateRight = 16,
  RedGateDown = 17,
  RedGateLeft = 18,
  GreenGateUp = 19,
  GreenGateRight = 20,
  GreenGateDown = 21,
  GreenGateLeft = 22,
  YellowGateUp = 23,
  YellowGateRight = 24,
  YellowGateDown = 25,
  YellowGateLeft = 26,
  RedKeyLookUp = 27,
  RedKeyLookRight = 28,
  RedKeyLookDown = 29,
  RedKeyLookLeft = 30,
  GreenKeyLookUp = 31,
  GreenKeyLookRight = 32,
  GreenKeyLookDown = 33,
  GreenKeyLookLeft = 34,
  YellowKeyLookUp = 35,
  YellowKeyLookRight = 36,
  YellowKeyLookDown = 37,
  YellowKeyLookLeft = 38,
};

// The value of a group of four for a direction: Facing(SpawnLookUp, Left) is SpawnLookLeft.
constexpr SectionType Facing(SectionType first, Direction d) {
  return static_cast<SectionType>(static_cast<std::int32_t>(first) + static_cast<std::int32_t>(d));
}

// The first value of the group a typed value belongs to, and its direction; Empty, Hall and End
// are groups of one (direction Up).
SectionType GroupOf(SectionType t);
Direction DirectionOf(SectionType t);

}  // namespace game
