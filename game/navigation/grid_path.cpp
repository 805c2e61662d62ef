#include "game/navigation/grid_path.h"

#include <algorithm>

namespace game::nav {

namespace {

using TileType = LevelManager::TileType;

bool Inside(Vector2Int size, std::int32_t x, std::int32_t y) {
  return x >= 0 && y >= 0 && x < size.x && y < size.y;
}

bool Empty(const TileGrid& tiles, std::int32_t x, std::int32_t y) {
  return !tiles.Contains(x, y) || tiles.At(x, y) == TileType::EMPTY;
}

// The walk back from `b`: `value(x, y)` is the cell's number (0 or -1 when unmarked or blocked,
// or outside the grid). Neighbours are tried in this order, the first two only on the side of
// the start, so that among equally short ways the walk keeps one shape.
template <class Value>
void WalkBack(Vector2Int a, Vector2Int b, Value value, std::vector<Vector2Int>& path) {
  Vector2Int c = b;
  std::int32_t k = value(b.x, b.y) - 1;
  while (!(c == a)) {
    path.push_back(c);
    const Vector2Int options[6] = {{c.x, c.y - 1}, {c.x, c.y + 1}, {c.x - 1, c.y},
                                   {c.x + 1, c.y}, {c.x, c.y - 1}, {c.x - 1, c.y}};
    const bool allowed[6] = {a.x < c.x, true, a.y < c.y, true, true, true};
    bool moved = false;
    for (int i = 0; i < 6 && !moved; ++i) {
      if (allowed[i] && value(options[i].x, options[i].y) == k) {
        c = options[i];
        moved = true;
      }
    }
    if (!moved) {  // cannot happen with breadth-first numbers; never loop on a broken grid
      path.clear();
      return;
    }
    --k;
  }
}

}  // namespace

void GridPathSearch::Find(const TileGrid& tiles, Vector2Int size, Vector2Int a, Vector2Int b,
                          std::vector<Vector2Int>& path) {
  path.clear();
  if (!Inside(size, a.x, a.y) || !Inside(size, b.x, b.y) || a == b) return;
  if (!Empty(tiles, b.x, b.y)) return;  // the waves never mark a blocked cell
  // The work grid with a blocked border, so that neighbours need no bounds checks: -1 blocked,
  // 0 free and not reached, else the cell's number. Column x of the grid is padded column x + 1.
  const std::size_t column = static_cast<std::size_t>(size.y) + 2;
  const std::size_t cells = (static_cast<std::size_t>(size.x) + 2) * column;
  work_.resize(cells);
  std::fill(work_.begin(), work_.begin() + static_cast<std::ptrdiff_t>(column), -1);
  std::fill(work_.end() - static_cast<std::ptrdiff_t>(column), work_.end(), -1);
  for (std::int32_t x = 0; x < size.x; ++x) {
    std::int32_t* cell = &work_[(static_cast<std::size_t>(x) + 1) * column];
    cell[0] = -1;
    cell[column - 1] = -1;
    for (std::int32_t y = 0; y < size.y; ++y) cell[y + 1] = Empty(tiles, x, y) ? 0 : -1;
  }
  auto index = [column](std::int32_t x, std::int32_t y) {
    return (static_cast<std::size_t>(x) + 1) * column + static_cast<std::size_t>(y) + 1;
  };
  const std::size_t start = index(a.x, a.y), end = index(b.x, b.y);
  work_[start] = 1;
  queue_.clear();
  queue_.push_back(static_cast<std::uint32_t>(start));
  const std::size_t steps[4] = {column, column, 1, 1};
  bool found = false;
  for (std::size_t head = 0; head < queue_.size() && !found; ++head) {
    const std::size_t c = queue_[head];
    const std::int32_t next = work_[c] + 1;
    const std::size_t around[4] = {c - steps[0], c + steps[1], c - steps[2], c + steps[3]};
    for (const std::size_t n : around) {
      if (work_[n] != 0) continue;
      work_[n] = next;
      queue_.push_back(static_cast<std::uint32_t>(n));
      if (n == end) {
        found = true;
        break;
      }
    }
  }
  if (!found) return;
  // WalkBack's rule on the padded grid: a neighbour's number is one step of the index away, and
  // the blocked border stands for everything outside.
  path.reserve(static_cast<std::size_t>(work_[end]));
  std::size_t c = end;
  Vector2Int at = b;
  for (std::int32_t k = work_[end] - 1; !(at == a); --k) {
    path.push_back(at);
    const std::int32_t* w = work_.data();
    if (a.x < at.x && w[c - 1] == k) {
      c -= 1, at.y -= 1;
    } else if (w[c + 1] == k) {
      c += 1, at.y += 1;
    } else if (a.y < at.y && w[c - column] == k) {
      c -= column, at.x -= 1;
    } else if (w[c + column] == k) {
      c += column, at.x += 1;
    } else if (w[c - 1] == k) {
      c -= 1, at.y -= 1;
    } else if (w[c - column] == k) {
      c -= column, at.x -= 1;
    } else {  // cannot happen with breadth-first numbers; never loop on a broken grid
      path.clear();
      return;
    }
  }
}

void FindGridPathLiteral(const TileGrid& tiles, Vector2Int size, Vector2Int a, Vector2Int b,
                         std::vector<Vector2Int>& path) {
  path.clear();
  if (size.x <= 0 || size.y <= 0) return;
  // The work grid: -1 blocked, 0 free and not reached, j reached in wave j.
  TileArray<std::int32_t> grid(size.x, size.y, 0);
  for (std::int32_t x = 0; x < size.x; ++x)
    for (std::int32_t y = 0; y < size.y; ++y) grid.At(x, y) = Empty(tiles, x, y) ? 0 : -1;
  if (!Inside(size, a.x, a.y) || !Inside(size, b.x, b.y)) return;
  grid.At(a.x, a.y) = 1;
  bool found = false;
  bool changed = true;
  for (std::int32_t j = 1; !found && changed; ++j) {
    changed = false;
    for (std::int32_t x = 0; x < size.x; ++x) {
      for (std::int32_t y = 0; y < size.y; ++y) {
        if (grid.At(x, y) != j) continue;
        const Vector2Int around[4] = {{x - 1, y}, {x + 1, y}, {x, y - 1}, {x, y + 1}};
        for (const Vector2Int& n : around) {
          if (!Inside(size, n.x, n.y) || grid.At(n.x, n.y) != 0) continue;
          grid.At(n.x, n.y) = j + 1;
          changed = true;
          if (n == b) found = true;
        }
      }
    }
  }
  if (!found) return;
  WalkBack(
      a, b, [&](std::int32_t x, std::int32_t y) { return Inside(size, x, y) ? grid.At(x, y) : 0; },
      path);
}

}  // namespace game::nav
