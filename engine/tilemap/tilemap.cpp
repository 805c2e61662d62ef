#include "engine/tilemap/tilemap.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/physics/physics_world.h"

namespace eng {

Tilemap::Tilemap() {
  worldSpaceShapes_ = true;
}

void Tilemap::DefineTile(int id, TileInfo info) {
  infos_[id] = info;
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

void Tilemap::SetTile(Cell c, int id) {
  const std::int64_t key = Pack(c);
  if (id == 0) {
    if (tiles_.erase(key)) ++version_;
    return;
  }
  if (auto it = tiles_.find(key); it != tiles_.end()) {
    if (it->second == id) return;
    it->second = id;
  } else if (!spare_.empty()) {
    // A cell freed by ClearAll: no allocation when a level of the same size is laid again.
    auto node = std::move(spare_.back());
    spare_.pop_back();
    node.key() = key;
    node.mapped() = id;
    tiles_.insert(std::move(node));
  } else {
    tiles_.emplace(key, id);
  }
  ++version_;
}

int Tilemap::GetTile(Cell c) const {
  auto it = tiles_.find(Pack(c));
  return it == tiles_.end() ? 0 : it->second;
}

void Tilemap::ClearAll() {
  if (tiles_.empty()) return;
  // The cells are kept for the next SetTile calls; the buckets stay, as with clear().
  spare_.reserve(spare_.size() + tiles_.size());
  while (!tiles_.empty()) spare_.push_back(tiles_.extract(tiles_.begin()));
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
    const double c = std::floor((static_cast<double>(v) - o) / cellSize);
    if (!(c == c)) return 0;  // NaN
    return static_cast<int>(std::clamp(c, -2147483648.0, 2147483647.0));
  };
  return {toCell(p.x, origin.x), toCell(p.y, origin.y)};
}

std::vector<Tilemap::Rect> Tilemap::SolidRects() const {
  std::vector<Cell> cells;
  cells.reserve(tiles_.size());
  for (auto& [key, id] : tiles_)
    if (IsSolid(id)) cells.push_back(Unpack(key));
  std::sort(cells.begin(), cells.end(),
            [](Cell a, Cell b) { return a.y != b.y ? a.y < b.y : a.x < b.x; });

  std::vector<Rect> rects;
  std::vector<std::size_t> open, next;  // rectangles whose top row is the previous row, by x
  std::size_t i = 0;
  std::int64_t prevY = INT64_MIN;
  while (i < cells.size()) {
    const int y = cells[i].y;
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
  if (!(cellSize > 0) || !std::isfinite(cellSize)) {
    log::Error("tile map \"" + Object().Name() + "\" has no usable cell size: no walls");
    return;
  }
  for (const Rect& r : SolidRects()) {
    ColliderShape s;
    s.circle = false;
    s.halfSize = {static_cast<float>(r.w) * cellSize * 0.5f,
                  static_cast<float>(r.h) * cellSize * 0.5f};
    s.center = CellToWorld({r.x, r.y}) + s.halfSize;
    out.push_back(s);
  }
}

void Tilemap::SyncWalls() {
  if (version_ != builtVersion_ || cellSize != builtCellSize_ || !(origin == builtOrigin_))
    Refresh();
}

void Tilemap::OnEnable() {
  Collider::OnEnable();
  if (PhysicsWorld* w = World(); w && !subscribed_) {
    subscribed_ = w;
    subscription_ = w->OnSync.Subscribe([this] { SyncWalls(); }, this);
  }
}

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
