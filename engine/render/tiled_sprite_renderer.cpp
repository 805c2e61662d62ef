#include "engine/render/tiled_sprite_renderer.h"

#include <algorithm>
#include <cmath>

#include "engine/core/scene_object.h"
#include "engine/math/angles.h"
#include "engine/render/world_draw_context.h"

namespace eng {
namespace {

constexpr float kBucket = 8;

std::int32_t BucketOf(float v) {
  return static_cast<std::int32_t>(std::floor(v / kBucket));
}

std::uint64_t BucketKey(std::int32_t bx, std::int32_t by) {
  return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(bx)) << 32) |
         static_cast<std::uint32_t>(by);
}

}  // namespace

void TiledSpriteRenderer::AddPlace(Vec2 center, float angle) {
  places_.push_back({center, angle});
  indexed_ = false;
}

void TiledSpriteRenderer::Index() {
  buckets_.clear();
  for (std::uint32_t i = 0; i < places_.size(); ++i) {
    const Vec2 c = places_[i].center;
    if (!std::isfinite(c.x) || !std::isfinite(c.y)) continue;
    buckets_[BucketKey(BucketOf(c.x), BucketOf(c.y))].push_back(i);
  }
  indexed_ = true;
}

void TiledSpriteRenderer::Draw(WorldDrawContext& ctx) {
  if (color.a <= 0) return;
  if (places_.empty()) {  // a copy of its own: drawn where the object stands
    const SceneObject& o = Object();
    const Vec3 s = o.LossyScale();
    const Vec2 off{offset.x * s.x, offset.y * s.y};
    const Vec2 sz{size.x * s.x, size.y * s.y};
    const Vec2 c = o.Position().xy() + (followRotation ? Rotate(off, o.Rotation()) : off);
    if (!ctx.Visible(c, 0.5f * std::sqrt(sz.x * sz.x + sz.y * sz.y))) return;
    const float rot = (followRotation ? o.Rotation() : 0.0f) + rotationOffset;
    ctx.DrawShape(shape, c, sz, rot, color, false, false, -1);
    return;
  }
  if (!indexed_) Index();
  const Vec3 origin = Object().Position();
  const float radius = 0.5f * std::sqrt(size.x * size.x + size.y * size.y);
  // A place's picture lies within radius + |offset| of the place.
  const float reach = radius + std::sqrt(offset.x * offset.x + offset.y * offset.y);
  const Vec2 lo = ctx.ViewMin() - Vec2{origin.x + reach, origin.y + reach};
  const Vec2 hi = ctx.ViewMax() - Vec2{origin.x - reach, origin.y - reach};
  visible_.clear();
  const std::int32_t bx0 = BucketOf(lo.x), bx1 = BucketOf(hi.x);
  const std::int32_t by0 = BucketOf(lo.y), by1 = BucketOf(hi.y);
  // Zoomed far out, walking the places beats walking empty buckets.
  const double span = (static_cast<double>(bx1) - bx0 + 1) * (static_cast<double>(by1) - by0 + 1);
  if (span > static_cast<double>(buckets_.size())) {
    for (const auto& bucket : buckets_)
      visible_.insert(visible_.end(), bucket.second.begin(), bucket.second.end());
  } else {
    for (std::int32_t bx = bx0; bx <= bx1; ++bx)
      for (std::int32_t by = by0; by <= by1; ++by) {
        auto it = buckets_.find(BucketKey(bx, by));
        if (it != buckets_.end())
          visible_.insert(visible_.end(), it->second.begin(), it->second.end());
      }
  }
  std::sort(visible_.begin(), visible_.end());  // the order the places were added
  for (std::uint32_t i : visible_) {
    const Place& p = places_[i];
    const Vec2 at = origin.xy() + p.center;
    const Vec2 c = at + (followRotation ? Rotate(offset, p.angle) : offset);
    if (!ctx.Visible(c, radius)) continue;
    const float rot = (followRotation ? p.angle : 0.0f) + rotationOffset;
    ctx.DrawShape(shape, c, size, rot, color, false, false, -1);
  }
}

}  // namespace eng
