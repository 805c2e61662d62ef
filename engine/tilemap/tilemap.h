#pragma once
// The tile map layer: a sparse grid of cells, each holding a tile id (0 = none). Cell (x, y)
// covers the world square from origin + (x, y) * cellSize to origin + (x + 1, y + 1) * cellSize.
// Solid tiles collide as merged rectangles on one static body of the scene's physics world,
// rebuilt at most once per physics step after the map changed.
#include <cstdint>
#include <functional>
#include <unordered_map>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/math/vec.h"

namespace eng {

struct Cell {
  int x = 0, y = 0;
  bool operator==(const Cell&) const = default;
};

struct TileInfo {
  bool solid = false;  // collides
  Color color{1, 1, 1, 1};
  int spriteId = -1;  // drawn by the renderer when >= 0
};

class Tilemap : public Behaviour {
 public:
  float cellSize = 1.0f;
  Vec2 origin{0, 0};
  // Registers what tile id `id` looks like and whether it collides.
  void DefineTile(int id, TileInfo info);
  const TileInfo* Info(int id) const;

  void SetTile(Cell c, int id);  // id 0 clears the cell
  int GetTile(Cell c) const;
  void ClearAll();
  std::size_t TileCount() const { return tiles_.size(); }
  template <class F>
  void ForEach(F&& f) const {
    for (auto& [key, id] : tiles_) f(Unpack(key), id);
  }

  // Lower-left corner of a cell in world space.
  Vec2 CellToWorld(Cell c) const;
  Vec2 CellCenter(Cell c) const;
  // The cell that contains a world point.
  Cell WorldToCell(Vec2 p) const;

  // Bumped on every change; the physics bridge rebuilds the wall body when it moves.
  std::uint64_t Version() const { return version_; }
  // The solid cells as merged rectangles (x, y, width, height in cells).
  struct Rect {
    int x, y, w, h;
  };
  std::vector<Rect> SolidRects() const;

 private:
  static std::int64_t Pack(Cell c) {
    return (static_cast<std::int64_t>(c.x) << 32) ^ static_cast<std::uint32_t>(c.y);
  }
  static Cell Unpack(std::int64_t k) {
    return {static_cast<int>(k >> 32), static_cast<int>(static_cast<std::uint32_t>(k))};
  }
  std::unordered_map<std::int64_t, int> tiles_;
  std::unordered_map<int, TileInfo> infos_;
  std::uint64_t version_ = 0;
};

}  // namespace eng
