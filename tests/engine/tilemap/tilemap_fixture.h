#pragma once
// A physics scene with a tile map, and maps written as text (top row first, '#' solid wall,
// 'o' a non-solid tile, anything else empty).
#include <string>
#include <vector>

#include "engine/tilemap/tilemap.h"
#include "tests/engine/physics/physics_fixture.h"

inline constexpr int kWall = 1;
inline constexpr int kFloor = 2;

struct TilemapFixture : PhysicsFixture {
  eng::SceneObject& mapObject = scene.CreateObject("map");
  eng::Tilemap& map = Make(mapObject);

  static eng::Tilemap& Make(eng::SceneObject& o) {
    auto& m = o.Add<eng::Tilemap>();
    m.DefineTile(kWall, {true, {}, 0});
    m.DefineTile(kFloor, {false, {}, 1});
    return m;
  }
};

// Calls f(cell, id) for each non-empty character; row 0 of `rows` is the top.
template <class F>
void ForEachTile(const std::vector<std::string>& rows, F&& f) {
  const int h = static_cast<int>(rows.size());
  for (int r = 0; r < h; ++r)
    for (int x = 0; x < static_cast<int>(rows[static_cast<std::size_t>(r)].size()); ++x) {
      const char ch = rows[static_cast<std::size_t>(r)][static_cast<std::size_t>(x)];
      if (ch == '#') f(eng::Cell{x, h - 1 - r}, kWall);
      if (ch == 'o') f(eng::Cell{x, h - 1 - r}, kFloor);
    }
}

inline void Paint(eng::Tilemap& map, const std::vector<std::string>& rows) {
  ForEachTile(rows, [&](eng::Cell c, int id) { map.SetTile(c, id); });
}
