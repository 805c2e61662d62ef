// The grid search: the cases that pin its rules, and the breadth-first form against the literal
// wave-by-wave form on many random grids.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "game/navigation/grid_path.h"

namespace game::nav {
namespace {

using Tile = LevelManager::TileType;

// Rows bottom first: '#' a wall, '.' floor.
TileGrid GridOf(const std::vector<std::string>& rows) {
  const auto h = static_cast<std::int32_t>(rows.size());
  const auto w = static_cast<std::int32_t>(rows.front().size());
  TileGrid grid(w, h, Tile::EMPTY);
  for (std::int32_t y = 0; y < h; ++y)
    for (std::int32_t x = 0; x < w; ++x)
      if (rows[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)] == '#')
        grid.At(x, y) = Tile::SOLID;
  return grid;
}

std::vector<Vector2Int> Both(const TileGrid& grid, Vector2Int a, Vector2Int b) {
  Vector2Int size{grid.Width(), grid.Height()};
  std::vector<Vector2Int> fast, literal;
  GridPathSearch search;
  search.Find(grid, size, a, b, fast);
  FindGridPathByWaves(grid, size, a, b, literal);
  EXPECT_EQ(fast, literal);
  return fast;
}

TEST(GridPath, OpenGridGoesStraightFromTheDestinationBack) {
  const TileGrid open(8, 5, Tile::EMPTY);
  EXPECT_EQ(Both(open, {2, 2}, {5, 2}), (std::vector<Vector2Int>{{5, 2}, {4, 2}, {3, 2}}));
  EXPECT_EQ(Both(open, {2, 2}, {2, 3}), (std::vector<Vector2Int>{{2, 3}}));
}

// Among equally short ways the walk back goes down first while the start lies to the left,
// then left along the bottom.
TEST(GridPath, EquallyShortWaysAreChosenByTheWalkOrder) {
  const TileGrid open(4, 4, Tile::EMPTY);
  EXPECT_EQ(Both(open, {0, 0}, {2, 2}), (std::vector<Vector2Int>{{2, 2}, {2, 1}, {2, 0}, {1, 0}}));
  EXPECT_EQ(Both(open, {3, 3}, {1, 1}), (std::vector<Vector2Int>{{1, 1}, {1, 2}, {1, 3}, {2, 3}}));
}

TEST(GridPath, WallsAreWalkedAround) {
  const TileGrid grid = GridOf({"......",  //
                                ".####.",  //
                                "......"});
  EXPECT_EQ(Both(grid, {1, 0}, {1, 2}), (std::vector<Vector2Int>{{1, 2}, {0, 2}, {0, 1}, {0, 0}}));
  const auto around = Both(grid, {2, 0}, {3, 2});
  EXPECT_EQ(around.size(), 7u);
  EXPECT_EQ(around.front(), (Vector2Int{3, 2}));
}

struct NoWayCase {
  const char* name;
  std::vector<std::string> rows;
  Vector2Int a, b;
};

TEST(GridPath, NoWayGivesAnEmptyPath) {
  const NoWayCase cases[] = {
      {"only a diagonal step", {".#.", "#..", "..."}, {0, 0}, {1, 1}},
      {"destination in a wall", {"...", ".#.", "..."}, {0, 0}, {1, 1}},
      {"destination cut off", {"..#.", "..#.", "..#."}, {0, 0}, {3, 1}},
      {"already in the destination's cell", {"...", "..."}, {1, 1}, {1, 1}},
      {"start outside", {"...", "..."}, {-1, 0}, {1, 1}},
      {"destination outside", {"...", "..."}, {0, 0}, {3, 1}},
      {"destination above", {"...", "..."}, {0, 0}, {0, 2}},
  };
  for (const NoWayCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_TRUE(Both(GridOf(c.rows), c.a, c.b).empty());
  }
}

// Only EMPTY cells are passable; the start cell counts whatever its tile.
TEST(GridPath, EveryOtherTileBlocksButTheStartCellIsLeft) {
  for (int t = 1; t <= 9; ++t) {
    SCOPED_TRACE(t);
    TileGrid grid(5, 1, Tile::EMPTY);
    grid.At(2, 0) = static_cast<Tile>(t);
    EXPECT_TRUE(Both(grid, {0, 0}, {4, 0}).empty());
    EXPECT_EQ(Both(grid, {2, 0}, {4, 0}), (std::vector<Vector2Int>{{4, 0}, {3, 0}}));
  }
}

// Same results on random grids of many shapes and densities, with one search object reused
// across them all (its marks of earlier searches must never leak into later ones).
TEST(GridPath, BreadthFirstMatchesTheWavesOnRandomGrids) {
  std::mt19937 random(20261223);
  GridPathSearch search;
  const Vector2Int shapes[] = {{1, 1}, {1, 17}, {23, 1}, {7, 5}, {16, 16}, {40, 25}, {64, 64}};
  const int densities[] = {0, 15, 30, 42, 55};
  int withPath = 0, total = 0;
  for (const Vector2Int shape : shapes) {
    for (const int density : densities) {
      for (int trial = 0; trial < 12; ++trial) {
        TileGrid grid(shape.x, shape.y, Tile::EMPTY);
        std::uniform_int_distribution<int> percent(0, 99), kind(1, 9);
        for (std::int32_t x = 0; x < shape.x; ++x)
          for (std::int32_t y = 0; y < shape.y; ++y)
            if (percent(random) < density) grid.At(x, y) = static_cast<Tile>(kind(random));
        std::uniform_int_distribution<std::int32_t> px(-1, shape.x), py(-1, shape.y);
        for (int query = 0; query < 6; ++query) {
          const Vector2Int a{px(random), py(random)}, b{px(random), py(random)};
          std::vector<Vector2Int> fast, literal;
          search.Find(grid, shape, a, b, fast);
          FindGridPathByWaves(grid, shape, a, b, literal);
          ASSERT_EQ(fast, literal) << "grid " << shape.x << "x" << shape.y << " density " << density
                                   << " from " << a.x << "," << a.y << " to " << b.x << "," << b.y;
          withPath += !fast.empty();
          ++total;
        }
      }
    }
  }
  EXPECT_GT(withPath, total / 6);  // the comparison is not only of empty results
}

}  // namespace
}  // namespace game::nav
