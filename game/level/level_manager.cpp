// The tile grid of LevelManager: characters, coordinates and the editing operations.
#include "game/level/level_manager.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/tilemap/tilemap.h"
#include "game/level/tile_refresh_system.h"

namespace game {

using TileType = LevelManager::TileType;

// Case matters: 'R' and 'B' are a ricochet wall and a barrel, 'r' and 'b' a red and a blue wall.
// 'E' has no case of its own and falls to EMPTY with every unknown character.
TileType LevelManager::GetTileTypeFromChar(char c) {
  switch (c) {
    case 'W':
      return TileType::SOLID;
    case 'L':
      return TileType::LAVA;
    case 's':
      return TileType::SPIKE;
    case 'B':
      return TileType::BARREL;
    case 'R':
      return TileType::RICOCHETWALL;
    case 'r':
      return TileType::REDWALL;
    case 'g':
      return TileType::GREENWALL;
    case 'b':
      return TileType::BLUEWALL;
    case 'y':
      return TileType::YELLOWWALL;
    default:
      return TileType::EMPTY;
  }
}

// Has to stay the inverse of GetTileTypeFromChar. A type without a case here is written as 'E' and
// comes back as EMPTY after a save and load.
char LevelManager::GetCharFromTileType(TileType type) {
  switch (type) {
    case TileType::SOLID:
      return 'W';
    case TileType::LAVA:
      return 'L';
    case TileType::SPIKE:
      return 's';
    case TileType::BARREL:
      return 'B';
    case TileType::RICOCHETWALL:
      return 'R';
    case TileType::REDWALL:
      return 'r';
    case TileType::GREENWALL:
      return 'g';
    case TileType::BLUEWALL:
      return 'b';
    case TileType::YELLOWWALL:
      return 'y';
    default:
      return 'E';
  }
}

void LevelManager::OnCreate() {
  TileRefreshSystem::Attach(GetScene(), *this);
}

// Takes grid indices, with the offset already added, not level cells. With offset 1, cell -1 is
// index 0.
TileType LevelManager::GetTile(std::int32_t x, std::int32_t y) const {
  return tiles.Contains(x, y) ? tiles.At(x, y) : TileType::EMPTY;
}

// Grows the grid so that tile index (x, y) (relative to the present offset) is inside it, as
// SetTile's four resizes do; false when that would pass the size limits.
bool LevelManager::GrowTo(std::int64_t x, std::int64_t y) {
  // Indices below zero add columns on the left or rows at the bottom. From size 4x3 and offset 0,
  // (-2, 5) gives left 2, width max(4, -1) + 2 = 6 and height max(3, 6) = 6.
  const std::int64_t left = x < 0 ? -x : 0;
  const std::int64_t bottom = y < 0 ? -y : 0;
  const std::int64_t width = std::max<std::int64_t>(size.x, x + 1) + left;
  const std::int64_t height = std::max<std::int64_t>(size.y, y + 1) + bottom;
  // The product is reached only when both sides are within kMaxSide, so it can't overflow. Nothing
  // has changed yet when this fails.
  if (width > kMaxSide || height > kMaxSide || width * height > kMaxTiles ||
      offset.x + left > kMaxOffset || offset.y + bottom > kMaxOffset) {
    eng::log::Error("Level grid can't grow to " + std::to_string(width) + "x" +
                    std::to_string(height) + " tiles: the tile is ignored");
    return false;
  }
  if (width == size.x && height == size.y) return true;
  // A cell's index is cell plus offset, so raising the offset by the columns and rows added below
  // zero keeps existing tiles on their cells.
  Resize({static_cast<std::int32_t>(width), static_cast<std::int32_t>(height)},
         {offset.x + static_cast<std::int32_t>(left), offset.y + static_cast<std::int32_t>(bottom),
          offset.z});
  return true;
}

void LevelManager::SetTile(Vector2Int cell, TileType type) {
  std::int64_t x = static_cast<std::int64_t>(cell.x) + offset.x;
  std::int64_t y = static_cast<std::int64_t>(cell.y) + offset.y;
  if (x < 0 || y < 0 || x >= size.x || y >= size.y) {
    if (!GrowTo(x, y)) return;
    // GrowTo may have raised the offset, which makes the old indices stale: cell -2 with offset 0
    // was index -2 and is now 0.
    x = static_cast<std::int64_t>(cell.x) + offset.x;
    y = static_cast<std::int64_t>(cell.y) + offset.y;
  }
  tiles.At(static_cast<std::int32_t>(x), static_cast<std::int32_t>(y)) = type;
  RequestRefresh();
}

void LevelManager::EraseTile(Vector2Int cell) {
  const std::int64_t x = static_cast<std::int64_t>(cell.x) + offset.x;
  const std::int64_t y = static_cast<std::int64_t>(cell.y) + offset.y;
  if (x < 0 || y < 0 || x >= size.x || y >= size.y) return;
  tiles.At(static_cast<std::int32_t>(x), static_cast<std::int32_t>(y)) = TileType::EMPTY;
  // Trimming can change both size and offset, so indices computed before an erase don't hold after
  // it. Erasing the last tile leaves a 0 by 0 grid.
  ClearVoid();
  RequestRefresh();
}

void LevelManager::Resize(Vector2Int newSize, Vector3Int newOffset) {
  newSize.x = std::max(newSize.x, 0);
  newSize.y = std::max(newSize.y, 0);
  TileArray<TileType> resized(newSize.x, newSize.y, TileType::EMPTY);
  // Tiles move by the change of offset, not by the change of size, so each one that still fits
  // keeps its level cell.
  const std::int64_t dx = static_cast<std::int64_t>(newOffset.x) - offset.x;
  const std::int64_t dy = static_cast<std::int64_t>(newOffset.y) - offset.y;
  for (std::int32_t i = 0; i < tiles.Width(); ++i) {
    const std::int64_t ni = i + dx;
    if (ni < 0 || ni >= newSize.x) continue;  // a lowered offset drops what falls off
    for (std::int32_t j = 0; j < tiles.Height(); ++j) {
      const std::int64_t nj = j + dy;
      if (nj < 0 || nj >= newSize.y) continue;
      resized.At(static_cast<std::int32_t>(ni), static_cast<std::int32_t>(nj)) = tiles.At(i, j);
    }
  }
  tiles = std::move(resized);
  size = newSize;
  offset = newOffset;
}

void LevelManager::ClearVoid() {
  // Count the border runs of empty columns and rows first, then copy once: the result is the
  // same as removing them one at a time, phase by phase.
  auto columnEmpty = [&](std::int32_t x, std::int32_t y0, std::int32_t y1) {
    for (std::int32_t y = y0; y < y1; ++y)
      if (tiles.At(x, y) != TileType::EMPTY) return false;
    return true;
  };
  auto rowEmpty = [&](std::int32_t y, std::int32_t x0, std::int32_t x1) {
    for (std::int32_t x = x0; x < x1; ++x)
      if (tiles.At(x, y) != TileType::EMPTY) return false;
    return true;
  };
  const std::int32_t w = tiles.Width(), h = tiles.Height();
  // right and top are exclusive. In a 4x3 grid with offset (1, 1) and one wall at index (2, 1),
  // this leaves columns 2 to 3 and rows 1 to 2: a 1x1 grid with offset (-1, 0), and the wall still
  // on cell (1, 0).
  std::int32_t left = 0, right = w;
  while (left < right && columnEmpty(left, 0, h)) ++left;
  while (right > left && columnEmpty(right - 1, 0, h)) --right;
  std::int32_t bottom = 0, top = h;
  while (bottom < top && rowEmpty(bottom, left, right)) ++bottom;
  while (top > bottom && rowEmpty(top - 1, left, right)) --top;
  // A grid without rows has only empty columns, and one without columns only empty rows: both
  // loops above then trim everything.
  const std::int32_t nw = right - left, nh = top - bottom;
  if (nw == w && nh == h) {
    // Nothing was trimmed, but a grid that is already empty along an axis may still carry an
    // offset there.
    if (size.x == 0) offset.x = 0;
    if (size.y == 0) offset.y = 0;
    return;
  }
  TileArray<TileType> trimmed(nw, nh, TileType::EMPTY);
  for (std::int32_t x = 0; x < nw; ++x)
    for (std::int32_t y = 0; y < nh; ++y) trimmed.At(x, y) = tiles.At(x + left, y + bottom);
  tiles = std::move(trimmed);
  size = {nw, nh};
  offset.x -= left;
  offset.y -= bottom;
  if (size.x == 0) offset.x = 0;
  if (size.y == 0) offset.y = 0;
}

eng::Vec2 LevelManager::CellSize() const {
  const float s = tilemap ? tilemap->cellSize : 1.0f;
  return {s, s};
}

// The inverse of GetTileByPosition: takes a grid index and subtracts the offset to reach the cell.
// Without a tilemap one cell is one world unit.
eng::Vec3 LevelManager::GetPositionByTile(Vector3Int tile) const {
  const eng::Cell cell{tile.x - offset.x, tile.y - offset.y};
  if (tilemap) return eng::Vec3(tilemap->CellToWorld(cell), 0);
  return eng::Vec3(static_cast<float>(cell.x), static_cast<float>(cell.y), 0);
}

namespace {
// Far-away or non-finite positions land on a cell far outside any grid instead of overflowing:
// cells are kept within ±2^30, offsets within ±2^24, so the sum always fits.
constexpr double kFarCell = 1073741824.0;
int FarClamped(double v) {
  // Written as a negated comparison so that NaN, which fails every comparison, ends here too
  // instead of reaching the cast.
  if (!(v > -kFarCell)) return static_cast<int>(-kFarCell);
  if (!(v < kFarCell)) return static_cast<int>(kFarCell);
  // floor, not truncation, so -0.5 falls in cell -1 and not in cell 0.
  return static_cast<int>(std::floor(v));
}
}  // namespace

Vector3Int LevelManager::GetTileByPosition(eng::Vec3 position) const {
  eng::Cell cell{FarClamped(position.x), FarClamped(position.y)};
  if (tilemap && std::isfinite(position.x) && std::isfinite(position.y)) {
    cell = tilemap->WorldToCell(position.xy());
    // Clamped again because a small cell size can turn a moderate position into a very large cell.
    cell = {FarClamped(cell.x), FarClamped(cell.y)};
  }
  // Returns a grid index, which may lie outside the grid. Without a tilemap, (2.7, -0.5) with
  // offset (1, 1) is cell (2, -1) and index (3, 0).
  return {cell.x + offset.x, cell.y + offset.y, offset.z};
}

}  // namespace game
