#pragma once
// Integer vectors of the tile grid: cells, tile indices, grid sizes and offsets.
#include <cstdint>

namespace game {

struct Vector2Int {
  std::int32_t x = 0, y = 0;
  constexpr bool operator==(const Vector2Int&) const = default;
};

struct Vector3Int {
  std::int32_t x = 0, y = 0, z = 0;
  constexpr bool operator==(const Vector3Int&) const = default;
};

}  // namespace game
