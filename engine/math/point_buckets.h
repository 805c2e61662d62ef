#pragma once
// Points filed by square buckets of a grid, so that asking which lie near a rectangle walks only
// the buckets it covers, not every point. Points are known by the index they were added under.
#include <cmath>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/math/vec.h"

namespace eng {

class PointBuckets {
 public:
  explicit PointBuckets(float bucketSize) : size_(bucketSize) {}

  void Clear() { buckets_.clear(); }
  // A point that is not finite is left out.
  void Add(std::uint32_t index, Vec2 p) {
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) return;
    buckets_[Key(BucketOf(p.x), BucketOf(p.y))].push_back(index);
  }

  // Calls `take` with each bucket (a vector of indices, in the order added) that meets the
  // rectangle from `lo` to `hi`; its points may lie a bucket's width outside. Zoomed far out,
  // walking every bucket beats walking the empty ones of the rectangle.
  template <class Take>
  void ForEachNear(Vec2 lo, Vec2 hi, Take&& take) const {
    const std::int32_t bx0 = BucketOf(lo.x), bx1 = BucketOf(hi.x);
    const std::int32_t by0 = BucketOf(lo.y), by1 = BucketOf(hi.y);
    const double span = (static_cast<double>(bx1) - bx0 + 1) * (static_cast<double>(by1) - by0 + 1);
    if (span > static_cast<double>(buckets_.size())) {
      for (const auto& bucket : buckets_) take(bucket.second);
      return;
    }
    for (std::int32_t bx = bx0; bx <= bx1; ++bx)
      for (std::int32_t by = by0; by <= by1; ++by)
        if (auto it = buckets_.find(Key(bx, by)); it != buckets_.end()) take(it->second);
  }

 private:
  std::int32_t BucketOf(float v) const { return static_cast<std::int32_t>(std::floor(v / size_)); }
  static std::uint64_t Key(std::int32_t bx, std::int32_t by) {
    return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(bx)) << 32) |
           static_cast<std::uint32_t>(by);
  }

  float size_;
  std::unordered_map<std::uint64_t, std::vector<std::uint32_t>> buckets_;
};

}  // namespace eng
