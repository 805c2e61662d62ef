/*
 * Draws one shape at many stored places, or once at the object itself when there are none. Adding
 * a place only marks the bucket index stale; the next Draw rebuilds it, gathers the buckets near
 * the view, restores the adding order and tests each place exactly. Places are shifted by the
 * object's position but ignore its scale and rotation.
 */
#include "engine/render/tiled_sprite_renderer.h"

#include <algorithm>
#include <cmath>

#include "engine/core/scene_object.h"
#include "engine/math/angles.h"
#include "engine/render/world_draw_context.h"

namespace eng {
void TiledSpriteRenderer::AddPlace(Vec2 center, float angle) {
  places_.push_back({center, angle});
  indexed_ = false;
}

void TiledSpriteRenderer::Index() {
  buckets_.Clear();
  for (std::uint32_t i = 0; i < places_.size(); ++i) buckets_.Add(i, places_[i].center);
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
  // The view in the object's space, widened by reach: with a view from 10 to 20, origin 2 and
  // reach 1, places from 7 to 19 qualify.
  const Vec2 lo = ctx.ViewMin() - Vec2{origin.x + reach, origin.y + reach};
  const Vec2 hi = ctx.ViewMax() - Vec2{origin.x - reach, origin.y - reach};
  visible_.clear();
  buckets_.ForEachNear(lo, hi, [&](const std::vector<std::uint32_t>& bucket) {
    visible_.insert(visible_.end(), bucket.begin(), bucket.end());
  });
  std::sort(visible_.begin(), visible_.end());  // the order the places were added
  for (std::uint32_t i : visible_) {
    const Place& p = places_[i];
    const Vec2 at = origin.xy() + p.center;
    const Vec2 c = at + (followRotation ? Rotate(offset, p.angle) : offset);
    // Buckets are coarse and may hold places outside the view, so each picture is still tested by
    // itself.
    if (!ctx.Visible(c, radius)) continue;
    const float rot = (followRotation ? p.angle : 0.0f) + rotationOffset;
    ctx.DrawShape(shape, c, size, rot, color, false, false, -1);
  }
}

}  // namespace eng
