// Tile map cells: storage, versions and the cell-world conversions.
#include <gtest/gtest.h>

#include <map>
#include <random>

#include "tilemap_fixture.h"

using namespace eng;

// Id 0 stands for an empty cell in both directions: reading a cell that was not set gives 0, and
// writing 0 erases, so the count goes 2, 1, 0.
TEST(Tilemap, SetGetAndClear) {
  TilemapFixture f;
  EXPECT_EQ(f.map.GetTile({3, -4}), 0);
  f.map.SetTile({3, -4}, kWall);
  // The lowest int is written as a subtraction because the literal 2147483648 does not fit a
  // 32-bit int.
  f.map.SetTile({-2147483647 - 1, 2147483647}, kFloor);
  EXPECT_EQ(f.map.GetTile({3, -4}), kWall);
  EXPECT_EQ(f.map.GetTile({-2147483647 - 1, 2147483647}), kFloor);
  EXPECT_EQ(f.map.GetTile({-4, 3}), 0) << "no key collision between (x, y) and (y, x)";
  EXPECT_EQ(f.map.TileCount(), 2u);
  int seen = 0;
  f.map.ForEach([&](Cell c, int id) {
    ++seen;
    if (id == kWall) {
      EXPECT_EQ(c, (Cell{3, -4}));
    }
  });
  EXPECT_EQ(seen, 2);
  f.map.SetTile({3, -4}, 0);
  EXPECT_EQ(f.map.TileCount(), 1u);
  f.map.ClearAll();
  EXPECT_EQ(f.map.TileCount(), 0u);
}

TEST(Tilemap, VersionMovesOnlyOnChange) {
  TilemapFixture f;
  auto v = f.map.Version();
  f.map.SetTile({0, 0}, kWall);
  EXPECT_GT(f.map.Version(), v);
  v = f.map.Version();
  f.map.SetTile({0, 0}, kWall);
  // Erasing a cell that is already empty counts as no change, just like setting the same id again.
  f.map.SetTile({5, 5}, 0);
  EXPECT_EQ(f.map.Version(), v) << "setting what is there changes nothing";
  f.map.SetTile({0, 0}, kFloor);
  EXPECT_GT(f.map.Version(), v);
  v = f.map.Version();
  f.map.ClearAll();
  EXPECT_GT(f.map.Version(), v);
  v = f.map.Version();
  f.map.ClearAll();
  EXPECT_EQ(f.map.Version(), v);
  // No cell uses id 7, yet the version must move: defining a tile counts as a change by itself.
  f.map.DefineTile(7, {true, {}, 2});
  EXPECT_GT(f.map.Version(), v) << "a tile's solidity may have changed";
}

TEST(Tilemap, CellAndWorldConversions) {
  struct Case {
    float cellSize;
    Vec2 origin;
    Cell cell;
    Vec2 lowerLeft;
  };
  // The lower-left corner is origin + cell * cellSize. In the last case that is 10 - 1 * 2 = 8 and
  // -4 + 1 * 2 = -2.
  for (Case c : {Case{1, {0, 0}, {0, 0}, {0, 0}}, Case{1, {0, 0}, {-3, 2}, {-3, 2}},
                 Case{0.5f, {0, 0}, {3, -1}, {1.5f, -0.5f}}, Case{2, {10, -4}, {-1, 1}, {8, -2}}}) {
    TilemapFixture f;
    f.map.cellSize = c.cellSize;
    f.map.origin = c.origin;
    EXPECT_EQ(f.map.CellToWorld(c.cell), c.lowerLeft);
    const Vec2 center = f.map.CellCenter(c.cell);
    EXPECT_FLOAT_EQ(center.x, c.lowerLeft.x + c.cellSize / 2);
    EXPECT_FLOAT_EQ(center.y, c.lowerLeft.y + c.cellSize / 2);
    EXPECT_EQ(f.map.WorldToCell(center), c.cell);
    EXPECT_EQ(f.map.WorldToCell(c.lowerLeft), c.cell) << "the lower-left corner belongs to it";
    const Vec2 justBelow{c.lowerLeft.x, c.lowerLeft.y - c.cellSize * 0.01f};
    EXPECT_EQ(f.map.WorldToCell(justBelow), (Cell{c.cell.x, c.cell.y - 1}));
  }
}

TEST(Tilemap, WorldToCellOfOddPointsStaysInRange) {
  TilemapFixture f;
  // Coordinates round down, not toward zero: -0.0001 belongs to cell -1, where a plain cast to int
  // would give 0.
  EXPECT_EQ(f.map.WorldToCell({-0.5f, -0.0001f}), (Cell{-1, -1}));
  EXPECT_EQ(f.map.WorldToCell({1e30f, -1e30f}), (Cell{2147483647, -2147483647 - 1}));
  // A NaN coordinate becomes 0 on its own axis and leaves the other alone, so 2.5 still gives 2.
  EXPECT_EQ(f.map.WorldToCell({std::nanf(""), 2.5f}), (Cell{0, 2}));
  f.map.cellSize = 0;
  EXPECT_EQ(f.map.WorldToCell({5, 5}), (Cell{0, 0}));
}

// Cells live in a growing window, or in a map when far out; either way the map answers like a
// plain dictionary of cells, through growth on every side, far edits, erasing and clearing.
TEST(Tilemap, StorageAnswersLikeAPlainDictionaryOfCells) {
  // The seed is fixed, so a failing round comes back on the next run.
  std::mt19937 rng(99);
  for (int round = 0; round < 40; ++round) {
    TilemapFixture f;
    std::map<std::pair<int, int>, int> plain;
    auto pick = [&]() -> Cell {
      // Four picks in six fall in a 60 by 60 area, so 400 steps overwrite and erase filled cells
      // often instead of just adding new ones.
      switch (rng() % 6) {
        case 0:  // far out: beyond any window the map would keep
          return {static_cast<int>(rng()), static_cast<int>(rng())};
        case 1:  // a few thousand cells off, in any direction
          return {static_cast<int>(rng() % 6000) - 3000, static_cast<int>(rng() % 6000) - 3000};
        default:
          return {static_cast<int>(rng() % 60) - 30, static_cast<int>(rng() % 60) - 30};
      }
    };
    for (int step = 0; step < 400; ++step) {
      const Cell c = pick();
      const unsigned roll = rng() % 10;
      // This can happen at steps 0, 97, 194, 291 and 388, with a chance of one in ten at each. At
      // other steps a roll of 0 goes on to erase a cell.
      if (roll == 0 && step % 97 == 0) {
        f.map.ClearAll();
        plain.clear();
        continue;
      }
      // Rolls 0 to 2 erase, 3 to 7 set a wall, 8 and 9 set a floor.
      const int id = roll < 3 ? 0 : (roll < 8 ? kWall : kFloor);
      f.map.SetTile(c, id);
      if (id == 0)
        plain.erase({c.x, c.y});
      else
        plain[{c.x, c.y}] = id;
    }
    ASSERT_EQ(f.map.TileCount(), plain.size());
    std::map<std::pair<int, int>, int> listed;
    // The insert fails if ForEach reports a cell twice, which comparing the two maps alone would
    // not show.
    f.map.ForEach([&](Cell c, int id) { EXPECT_TRUE(listed.insert({{c.x, c.y}, id}).second); });
    EXPECT_EQ(listed, plain);
    for (auto& [cell, id] : plain) EXPECT_EQ(f.map.GetTile({cell.first, cell.second}), id);
    for (int i = 0; i < 200; ++i) {
      const Cell c = pick();
      const auto it = plain.find({c.x, c.y});
      EXPECT_EQ(f.map.GetTile(c), it == plain.end() ? 0 : it->second);
    }
  }
}
