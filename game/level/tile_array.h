#pragma once
// The two-dimensional array behind LevelManager.tiles: [width, height] tile types, indexed
// (x, y). It knows its own dimensions, so a read outside it can always answer "empty".
#include <cstdint>
#include <vector>

namespace game {

template <class T>
class TileArray {
 public:
  TileArray() = default;
  TileArray(std::int32_t width, std::int32_t height, T fill)
      : width_(width < 0 ? 0 : width), height_(height < 0 ? 0 : height) {
    cells_.assign(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_), fill);
  }
  // Refills as [width, height] of `fill`, keeping the storage for a grid of the same size.
  void Reset(std::int32_t width, std::int32_t height, T fill) {
    width_ = width < 0 ? 0 : width;
    height_ = height < 0 ? 0 : height;
    cells_.assign(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_), fill);
  }
  std::int32_t Width() const { return width_; }
  std::int32_t Height() const { return height_; }
  bool Contains(std::int32_t x, std::int32_t y) const {
    return x >= 0 && y >= 0 && x < width_ && y < height_;
  }
  // Unchecked: callers test Contains first.
  T& At(std::int32_t x, std::int32_t y) { return cells_[Index(x, y)]; }
  const T& At(std::int32_t x, std::int32_t y) const { return cells_[Index(x, y)]; }
  bool operator==(const TileArray&) const = default;

 private:
  std::size_t Index(std::int32_t x, std::int32_t y) const {
    return static_cast<std::size_t>(x) * static_cast<std::size_t>(height_) +
           static_cast<std::size_t>(y);
  }
  std::int32_t width_ = 0, height_ = 0;
  std::vector<T> cells_;
};

}  // namespace game
