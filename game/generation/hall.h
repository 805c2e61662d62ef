#pragma once
// The vocabulary of the co-operative level generator: the four directions of the section grid,
// the roles of halls and the hall record, one straight corridor of a plan.
//
// A plan is a tree of halls on a grid of sections (8 x 8 tiles each). The root starts at section
// (0, 0); every child runs perpendicular to its parent and starts beside one of its sections.
#include <cstdint>
#include <vector>

#include "game/actors/gate.h"
#include "game/level/vector_int.h"

namespace game {

// On the section grid Up is +y and Right is +x. The values double as neighbour-mask bits.
enum class Direction : std::int32_t { Up = 0, Right = 1, Down = 2, Left = 3 };

enum class HallType : std::int32_t {
  Spawn = 0,
  Hall = 1,
  RedKey = 2,
  GreenKey = 3,
  YellowKey = 4,
  PowerUp = 5,
  End = 6,
};

// One section step in a direction.
constexpr Vector2Int Step(Direction d) {
  switch (d) {
    case Direction::Up:
      return {0, 1};
    case Direction::Right:
      return {1, 0};
    case Direction::Down:
      return {0, -1};
    case Direction::Left:
      return {-1, 0};
  }
  return {0, 0};
}

constexpr Direction Opposite(Direction d) {
  return static_cast<Direction>((static_cast<std::int32_t>(d) + 2) % 4);
}

constexpr Vector2Int Moved(Vector2Int p, Direction d, std::int32_t steps = 1) {
  const Vector2Int s = Step(d);
  return {p.x + s.x * steps, p.y + s.y * steps};
}

// One straight corridor, one section wide. `parent` and `childs` point into the plan that owns
// every hall of its tree (GeneratedLevel::halls); a hall outlives no plan.
struct Hall {
  Vector2Int startPos;
  std::int32_t length = 1;
  Direction direction = Direction::Up;
  HallType type = HallType::Hall;
  Gate::KeyType keyType = Gate::KeyType::None;
  Hall* parent = nullptr;
  std::vector<Hall*> childs;

  // Section i (0 .. length-1): startPos moved i sections in `direction`.
  Vector2Int Section(std::int32_t i) const { return Moved(startPos, direction, i); }
};

}  // namespace game
