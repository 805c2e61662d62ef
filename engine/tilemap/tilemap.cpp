/*
 * Keeps tile ids in a flat window of nearby cells plus a hash map of far ones, and turns the solid
 * cells into box shapes for physics. A cell inside the window is never in the map as well: growing
 * the window pulls in the far cells it now covers, and count_ spans both stores. Edits only raise
 * version_. While subscribed to the physics world's OnSync, SyncWalls compares it with what
 * BuildShapes recorded last and calls Refresh unless the merged rectangles came out the same.
 */
#include "engine/tilemap/tilemap.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/physics/physics_world.h"

namespace eng {

Tilemap::Tilemap() {
  // BuildShapes takes its centres from CellToWorld, so they are already world positions.
  worldSpaceShapes_ = true;
}

void Tilemap::DefineTile(int id, TileInfo info) {
  infos_[id] = info;
  // Redefining an id can change which cells are solid, so it counts as a change of the map.
  ++version_;
}

const TileInfo* Tilemap::Info(int id) const {
  auto it = infos_.find(id);
  return it == infos_.end() ? nullptr : &it->second;
}

bool Tilemap::IsSolid(int id) const {
  const TileInfo* info = Info(id);
  return info && info->solid;
}

std::int64_t Tilemap::DenseIndex(Cell c) const {
  // Subtracts in 64 bits, since the distance between two int cells can overflow an int.
  const std::int64_t i = std::int64_t{c.x} - denseX_, j = std::int64_t{c.y} - denseY_;
  if (i < 0 || j < 0 || i >= denseW_ || j >= denseH_) return -1;
  return j * denseW_ + i;
}

bool Tilemap::GrowDense(Cell c) {
  std::int64_t x0 = denseX_, y0 = denseY_;
  std::int64_t x1 = x0 + denseW_, y1 = y0 + denseH_;  // exclusive
  if (denseW_ == 0) {
    x0 = c.x;
    y0 = c.y;
    x1 = x0 + 1;
    y1 = y0 + 1;
  }
  // Grow each side that must move by half the window again (at least 8), so that laying a
  // level cell by cell copies the window only a few times.
  const std::int64_t slackX = std::max<std::int64_t>(8, (x1 - x0) / 2);
  const std::int64_t slackY = std::max<std::int64_t>(8, (y1 - y0) / 2);
  // A 1x1 window at (0, 0) asked to hold (1, 0) gets a slack of 8 and ends at x1 = 1 + 1 + 8 = 10;
  // its height stays 1.
  if (c.x < x0) x0 = c.x - slackX;
  if (c.x >= x1) x1 = std::int64_t{c.x} + 1 + slackX;
  if (c.y < y0) y0 = c.y - slackY;
  if (c.y >= y1) y1 = std::int64_t{c.y} + 1 + slackY;
  constexpr std::int64_t lo = INT32_MIN, hi = std::int64_t{INT32_MAX} + 1;
  x0 = std::max(x0, lo);
  y0 = std::max(y0, lo);
  x1 = std::min(x1, hi);
  y1 = std::min(y1, hi);
  const std::int64_t w = x1 - x0, h = y1 - y0;
  // Checking each side first keeps w * h from overflowing. On false no member has changed, and
  // SetTile puts the cell in far_.
  if (w > kMaxDenseCells || h > kMaxDenseCells || w * h > kMaxDenseCells) return false;
  std::vector<int> grown(static_cast<std::size_t>(w * h), 0);
  for (int j = 0; j < denseH_; ++j)
    std::copy_n(dense_.begin() + static_cast<std::ptrdiff_t>(j) * denseW_, denseW_,
                grown.begin() + ((denseY_ + j - y0) * w + (denseX_ - x0)));
  dense_.swap(grown);
  denseX_ = static_cast<int>(x0);
  denseY_ = static_cast<int>(y0);
  denseW_ = static_cast<int>(w);
  denseH_ = static_cast<int>(h);
  // Far cells the window now covers move into it.
  for (auto it = far_.begin(); it != far_.end();) {
    // DenseIndex must already see the new bounds here. Cells only change store, so count_ stays as
    // it is.
    if (const std::int64_t k = DenseIndex(Unpack(it->first)); k >= 0) {
      dense_[static_cast<std::size_t>(k)] = it->second;
      it = far_.erase(it);
    } else {
      ++it;
    }
  }
  return true;
}

void Tilemap::SetTile(Cell c, int id) {
  std::int64_t k = DenseIndex(c);
  // Only a real tile may grow the window; clearing a cell outside it just looks in far_.
  if (k < 0 && id != 0 && GrowDense(c)) k = DenseIndex(c);
  if (k >= 0) {
    int& cell = dense_[static_cast<std::size_t>(k)];
    if (cell == id) return;
    // The ids differ at this point, so at most one of these two counts changes; swapping one tile
    // for another leaves count_ alone.
    if (cell == 0) ++count_;
    if (id == 0) --count_;
    cell = id;
    ++version_;
    return;
  }
  const std::int64_t key = Pack(c);
  if (id == 0) {
    if (far_.erase(key)) {
      --count_;
      ++version_;
    }
    return;
  }
  auto [it, added] = far_.try_emplace(key, id);
  if (!added) {
    if (it->second == id) return;
    it->second = id;
  } else {
    ++count_;
  }
  ++version_;
}

int Tilemap::GetTile(Cell c) const {
  if (const std::int64_t k = DenseIndex(c); k >= 0) return dense_[static_cast<std::size_t>(k)];
  if (far_.empty()) return 0;
  auto it = far_.find(Pack(c));
  return it == far_.end() ? 0 : it->second;
}

void Tilemap::ClearAll() {
  if (count_ == 0) return;
  // The window keeps its size: the next level of the same size is laid without allocating.
  std::fill(dense_.begin(), dense_.end(), 0);
  far_.clear();
  count_ = 0;
  ++version_;
}

Vec2 Tilemap::CellToWorld(Cell c) const {
  return {origin.x + static_cast<float>(c.x) * cellSize,
          origin.y + static_cast<float>(c.y) * cellSize};
}

Vec2 Tilemap::CellCenter(Cell c) const {
  return CellToWorld(c) + Vec2(cellSize * 0.5f, cellSize * 0.5f);
}

Cell Tilemap::WorldToCell(Vec2 p) const {
  if (!(cellSize > 0)) return {};
  // Clamped so that a far-away or broken point still names a valid cell.
  auto toCell = [&](float v, float o) {
    // Floor, not truncation: with cell size 1 and origin 0, -0.5 belongs to cell -1, not 0. The
    // clamp comes before the cast because casting an out-of-range double to int is undefined.
    const double c = std::floor((static_cast<double>(v) - o) / cellSize);
    if (!(c == c)) return 0;  // NaN
    return static_cast<int>(std::clamp(c, -2147483648.0, 2147483647.0));
  };
  return {toCell(p.x, origin.x), toCell(p.y, origin.y)};
}

std::vector<Tilemap::Rect> Tilemap::SolidRects() const {
  // Solid cells by row, then column: the window gives them in that order already.
  std::vector<Cell> cells;
  ForEach([&](Cell c, int id) {
    if (IsSolid(id)) cells.push_back(c);
  });
  // The hash map hands out far cells in no set order, and the merge below needs them sorted.
  if (!far_.empty())
    std::sort(cells.begin(), cells.end(),
              [](Cell a, Cell b) { return a.y != b.y ? a.y < b.y : a.x < b.x; });

  std::vector<Rect> rects;
  // Holds indices, because push_back may move the rectangles. Rows 0 and 1 solid at x 0..2 and row
  // 2 at x 0..1 give {0, 0, 3, 2} and {0, 2, 2, 1}.
  std::vector<std::size_t> open, next;  // rectangles whose top row is the previous row, by x
  std::size_t i = 0;
  std::int64_t prevY = INT64_MIN;
  while (i < cells.size()) {
    const int y = cells[i].y;
    // After a gap between rows nothing may be extended.
    if (static_cast<std::int64_t>(y) != prevY + 1) open.clear();
    next.clear();
    std::size_t k = 0;
    while (i < cells.size() && cells[i].y == y) {
      // One maximal run [x0, x1) of this row.
      const int x0 = cells[i].x;
      std::int64_t x1 = static_cast<std::int64_t>(x0) + 1;
      ++i;
      while (i < cells.size() && cells[i].y == y && cells[i].x == x1) {
        ++x1;
        ++i;
      }
      // Runs and open rectangles both rise in x, so k only moves forward through the row.
      const int w = static_cast<int>(x1 - x0);
      while (k < open.size() && rects[open[k]].x < x0) ++k;
      if (k < open.size() && rects[open[k]].x == x0 && rects[open[k]].w == w) {
        ++rects[open[k]].h;
        next.push_back(open[k]);
        ++k;
      } else {
        rects.push_back({x0, y, w, 1});
        next.push_back(rects.size() - 1);
      }
    }
    open.swap(next);
    prevY = y;
  }
  return rects;
}

void Tilemap::BuildShapes(std::vector<ColliderShape>& out, Vec2) const {
  builtVersion_ = version_;
  builtCellSize_ = cellSize;
  builtOrigin_ = origin;
  ++wallBuilds_;
  // Uses the rectangles SyncWalls has just worked out, or computes them when the build was asked
  // for elsewhere.
  if (!hasNextRects_) nextRects_ = SolidRects();
  hasNextRects_ = false;
  builtRects_.swap(nextRects_);
  nextRects_.clear();
  if (!(cellSize > 0) || !std::isfinite(cellSize)) {
    log::Error("tile map \"" + Object().Name() + "\" has no usable cell size: no walls");
    return;
  }
  for (const Rect& r : builtRects_) {
    ColliderShape s;
    s.circle = false;
    // With cellSize 2 and origin 0, {2, 0, 3, 1} gets half size (3, 1) and centre (4, 0) + (3, 1)
    // = (7, 1).
    s.halfSize = {static_cast<float>(r.w) * cellSize * 0.5f,
                  static_cast<float>(r.h) * cellSize * 0.5f};
    s.center = CellToWorld({r.x, r.y}) + s.halfSize;
    out.push_back(s);
  }
}

void Tilemap::SyncWalls() {
  if (version_ == builtVersion_ && cellSize == builtCellSize_ && origin == builtOrigin_) return;
  // Rectangles are in cells, so equal ones mean equal walls only if cell size and origin have not
  // moved since the last build.
  if (keepUnchangedWalls && IsAttached() && wallBuilds_ > 0 && cellSize == builtCellSize_ &&
      origin == builtOrigin_) {
    nextRects_ = SolidRects();
    if (nextRects_ == builtRects_) {
      builtVersion_ = version_;
      nextRects_.clear();
      return;
    }
    hasNextRects_ = true;
  }
  Refresh();
  // If Refresh built nothing, a later build must not pick up these rectangles.
  hasNextRects_ = false;
}

void Tilemap::OnEnable() {
  Collider::OnEnable();
  // Remembers the world it subscribed to, so that Unsubscribe reaches the same one and a repeated
  // enable does not subscribe twice.
  if (PhysicsWorld* w = World(); w && !subscribed_) {
    subscribed_ = w;
    subscription_ = w->OnSync.Subscribe([this] { SyncWalls(); }, this);
  }
}

// Runs from both OnDisable and OnDestroy; clearing subscribed_ makes a second call do nothing.
void Tilemap::Unsubscribe() {
  if (subscribed_) subscribed_->OnSync.Unsubscribe(subscription_);
  subscribed_ = nullptr;
}

void Tilemap::OnDisable() {
  Unsubscribe();
  Collider::OnDisable();
}

void Tilemap::OnDestroy() {
  Unsubscribe();
  Collider::OnDestroy();
}

}  // namespace eng
