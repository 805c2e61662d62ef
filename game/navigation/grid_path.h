#pragma once
// Path search over the level's tile grid: four neighbours, only EMPTY cells passable, the start
// cell counted whatever its tile.
//
// FindGridPathByWaves floods the grid wave by wave (every wave visits every cell, x outer, y inner)
// until the destination is marked, then walks back from it through cells numbered one less,
// choosing among equally short ways by a fixed order of neighbours. A wave's numbers are the
// breadth-first distances from the start plus one, and when the destination is first marked
// every cell numbered below it is already marked: the walk back reads only those. GridPathSearch
// therefore marks the same numbers with one breadth-first queue that stops as soon as the
// destination is marked, and walks back by the same rule: the same path, in one pass to set up
// the grid plus time that grows with the cells reached, instead of (path length) x (grid cells).
#include <cstdint>
#include <vector>

#include "game/level/level_manager.h"
#include "game/level/tile_array.h"
#include "game/level/vector_int.h"

namespace game::nav {

using TileGrid = TileArray<LevelManager::TileType>;

// The cells of the way from `a` to `b`, `b` first, ending at the cell next to `a` (`a` itself is
// not included). Empty when there is no way: `a` or `b` outside 0..size-1, `b` not EMPTY or not
// connected to `a`, or `a` == `b`. Cells outside `tiles` but inside `size` count as EMPTY.
class GridPathSearch {
 public:
  void Find(const TileGrid& tiles, Vector2Int size, Vector2Int a, Vector2Int b,
            std::vector<Vector2Int>& path);

 private:
  // Kept from search to search so that searches do not allocate.
  std::vector<std::int32_t> work_;
  std::vector<std::uint32_t> queue_;  // cells: at most (kMaxSide + 2)^2, below 2^32
};

// The wave-by-wave form, kept for tests and benchmarks to compare against.
void FindGridPathByWaves(const TileGrid& tiles, Vector2Int size, Vector2Int a, Vector2Int b,
                         std::vector<Vector2Int>& path);

}  // namespace game::nav
