#pragma once
// The tile map layer: an unbounded grid of cells, each holding a tile id (0 = none). Cell (x, y)
// covers the world square from origin + (x, y) * cellSize to origin + (x + 1, y + 1) * cellSize.
// Solid tiles collide as merged rectangles on one static body of the scene's physics world,
// rebuilt at most once per physics step after the map changed.
//
// Lifecycle: a behaviour; as a collider its walls exist while it is enabled and its object is
// active, on the object's layer. Edits only bump Version(); the walls catch up at the next
// physics step or ray cast (PhysicsWorld::OnSync), so stamping hundreds of tiles costs one
// rebuild. Walls are placed by `origin` and `cellSize` alone, whatever the object's transform.
// A contact with a wall names the tile map as the other collider and its object as `other`.
#include <cstdint>
#include <functional>
#include <unordered_map>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/math/vec.h"
#include "engine/physics/collider.h"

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

class Tilemap : public Collider {
 public:
  Tilemap();

  float cellSize = 1.0f;
  Vec2 origin{0, 0};
  // Registers what tile id `id` looks like and whether it collides. Ids never defined are drawn
  // plain and do not collide.
  void DefineTile(int id, TileInfo info);
  const TileInfo* Info(int id) const;

  void SetTile(Cell c, int id);  // id 0 clears the cell
  int GetTile(Cell c) const;
  void ClearAll();
  std::size_t TileCount() const { return count_; }
  // Every cell holding a tile: the dense window row by row (y, then x, rising), then far cells.
  template <class F>
  void ForEach(F&& f) const {
    if (count_ == 0) return;
    for (int j = 0; j < denseH_; ++j)
      for (int i = 0; i < denseW_; ++i)
        if (const int id = dense_[static_cast<std::size_t>(j) * denseW_ + i]; id != 0)
          f(Cell{denseX_ + i, denseY_ + j}, id);
    for (auto& [key, id] : far_) f(Unpack(key), id);
  }

  // Lower-left corner of a cell in world space.
  Vec2 CellToWorld(Cell c) const;
  Vec2 CellCenter(Cell c) const;
  // The cell that contains a world point (a point on a cell edge belongs to the cell above or
  // to the right).
  Cell WorldToCell(Vec2 p) const;

  // Bumped on every change; the physics bridge rebuilds the wall body when it moves.
  std::uint64_t Version() const { return version_; }
  // The solid cells as merged rectangles (x, y, width, height in cells): each row's solid cells
  // form maximal runs, and a run joins the rectangle right below it when both span the same
  // columns. The rectangles cover exactly the solid cells and never overlap.
  struct Rect {
    int x, y, w, h;
    bool operator==(const Rect&) const = default;
  };
  std::vector<Rect> SolidRects() const;
  bool IsSolid(int id) const;
  // How often the wall shapes were built (tests and benchmarks check the batching).
  std::uint64_t WallBuilds() const { return wallBuilds_; }
  // Edits that leave every wall rectangle as it was (a level reloaded as it stood) keep the
  // shapes already built; off, every edit builds them again (tests compare the two).
  bool keepUnchangedWalls = true;

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 protected:
  void BuildShapes(std::vector<ColliderShape>& out, Vec2 scale) const override;

 private:
  static std::int64_t Pack(Cell c) {
    return static_cast<std::int64_t>(
        (static_cast<std::uint64_t>(static_cast<std::uint32_t>(c.x)) << 32) |
        static_cast<std::uint32_t>(c.y));
  }
  static Cell Unpack(std::int64_t k) {
    return {static_cast<int>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(k) >> 32)),
            static_cast<int>(static_cast<std::uint32_t>(k))};
  }
  void SyncWalls();
  void Unsubscribe();
  // Index into dense_, or -1 outside the window.
  std::int64_t DenseIndex(Cell c) const;
  // Widens the window to hold `c`, with room to spare; false when it would grow too large.
  bool GrowDense(Cell c);

  // Cells near each other (a level) live in a flat window that grows as cells are set and
  // keeps its size through ClearAll; cells too far out for it live in a map.
  static constexpr std::int64_t kMaxDenseCells = std::int64_t{1} << 22;
  std::vector<int> dense_;
  int denseX_ = 0, denseY_ = 0, denseW_ = 0, denseH_ = 0;
  std::unordered_map<std::int64_t, int> far_;
  std::size_t count_ = 0;
  std::unordered_map<int, TileInfo> infos_;
  std::uint64_t version_ = 0;
  // What the wall shapes were last built from.
  mutable std::uint64_t builtVersion_ = 0;
  mutable float builtCellSize_ = 1.0f;
  mutable Vec2 builtOrigin_;
  mutable std::uint64_t wallBuilds_ = 0;
  mutable std::vector<Rect> builtRects_;  // the rectangles the shapes were built from
  mutable std::vector<Rect> nextRects_;   // worked out by SyncWalls for the build it asks for
  mutable bool hasNextRects_ = false;
  PhysicsWorld* subscribed_ = nullptr;
  std::uint64_t subscription_ = 0;
};

}  // namespace eng
