// The merge of solid cells into rectangles: exact cover, no overlap, maximal row runs, and runs
// stacked only when they span the same columns.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>

#include "tilemap_fixture.h"

using namespace eng;
using Rect = Tilemap::Rect;

namespace {

std::vector<Rect> Sorted(std::vector<Rect> r) {
  std::sort(r.begin(), r.end(), [](const Rect& a, const Rect& b) {
    return std::tie(a.y, a.x, a.w, a.h) < std::tie(b.y, b.x, b.w, b.h);
  });
  return r;
}

// Checks the merge of `map` against the set of its solid cells.
void CheckMerge(const Tilemap& map) {
  std::set<std::pair<int, int>> solid;
  map.ForEach([&](Cell c, int id) {
    if (map.IsSolid(id)) solid.insert({c.x, c.y});
  });
  std::set<std::pair<int, int>> covered;
  const auto rects = map.SolidRects();
  for (const Rect& r : rects) {
    ASSERT_GT(r.w, 0);
    ASSERT_GT(r.h, 0);
    for (int y = r.y; y < r.y + r.h; ++y) {
      for (int x = r.x; x < r.x + r.w; ++x)
        ASSERT_TRUE(covered.insert({x, y}).second) << "overlap at " << x << "," << y;
      // Each row of a rectangle is a maximal run of solid cells.
      EXPECT_FALSE(solid.count({r.x - 1, y})) << "run extends left at " << r.x - 1 << "," << y;
      EXPECT_FALSE(solid.count({r.x + r.w, y})) << "run extends right at " << r.x + r.w;
    }
  }
  EXPECT_EQ(covered, solid);
  // Greedy stacking: no rectangle sits right on top of one with the same columns.
  for (const Rect& a : rects)
    for (const Rect& b : rects)
      EXPECT_FALSE(a.x == b.x && a.w == b.w && a.y == b.y + b.h)
          << "unmerged stack at " << a.x << "," << a.y;
}

}  // namespace

TEST(SolidRects, SmallMaps) {
  struct Case {
    std::vector<std::string> rows;
    std::vector<Rect> expected;
  };
  const Case cases[] = {
      {{}, {}},
      {{"#"}, {{0, 0, 1, 1}}},
      {{"###"}, {{0, 0, 3, 1}}},
      {{"#", "#", "#"}, {{0, 0, 1, 3}}},
      {{"##", "##"}, {{0, 0, 2, 2}}},
      {{"o#o"}, {{1, 0, 1, 1}}},  // non-solid tiles are not walls
      {{"###", "#.#", "###"}, {{0, 0, 3, 1}, {0, 1, 1, 1}, {2, 1, 1, 1}, {0, 2, 3, 1}}},
      {{"#..", "###"}, {{0, 0, 3, 1}, {0, 1, 1, 1}}},
      {{"#.#", "#.#"}, {{0, 0, 1, 2}, {2, 0, 1, 2}}},
      {{"#.", ".#"}, {{1, 0, 1, 1}, {0, 1, 1, 1}}},
      {{"##", "", "##"}, {{0, 0, 2, 1}, {0, 2, 2, 1}}},  // a gap row breaks the stack
  };
  for (const Case& c : cases) {
    TilemapFixture f;
    Paint(f.map, c.rows);
    EXPECT_EQ(Sorted(f.map.SolidRects()), Sorted(c.expected)) << testing::PrintToString(c.rows);
    CheckMerge(f.map);
  }
}

TEST(SolidRects, RandomMapsAreCoveredExactly) {
  std::mt19937 rng(1234);
  for (int round = 0; round < 60; ++round) {
    TilemapFixture f;
    const int w = 1 + static_cast<int>(rng() % 40), h = 1 + static_cast<int>(rng() % 40);
    const int x0 = static_cast<int>(rng() % 100) - 50, y0 = static_cast<int>(rng() % 100) - 50;
    const unsigned density = rng() % 100;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const unsigned roll = rng() % 100;
        if (roll < density) f.map.SetTile({x0 + x, y0 + y}, roll % 7 == 0 ? kFloor : kWall);
      }
    CheckMerge(f.map);
  }
}

TEST(SolidRects, CellsAtTheEdgesOfTheIntRange) {
  TilemapFixture f;
  const int lo = -2147483647 - 1, hi = 2147483647;
  f.map.SetTile({hi - 1, 0}, kWall);
  f.map.SetTile({hi, 0}, kWall);
  f.map.SetTile({lo, lo}, kWall);
  f.map.SetTile({lo, lo + 1}, kWall);
  EXPECT_EQ(Sorted(f.map.SolidRects()), Sorted({{lo, lo, 1, 2}, {hi - 1, 0, 2, 1}}));
}
