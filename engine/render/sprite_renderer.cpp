/*
 * Places one picture from its object's position, scale and rotation, skips it when transparent or
 * out of view, and hands it to the draw context. An image path takes precedence over the shape.
 */
#include "engine/render/sprite_renderer.h"

#include <cmath>

#include "engine/core/scene_object.h"
#include "engine/math/angles.h"
#include "engine/render/art_cache.h"
#include "engine/render/world_draw_context.h"

namespace eng {

Vec2 SpriteRenderer::WorldCenter() const {
  const SceneObject& o = Object();
  Vec3 s = o.LossyScale();
  Vec2 off{offset.x * s.x, offset.y * s.y};
  return o.Position().xy() + (followRotation ? Rotate(off, o.Rotation()) : off);
}

Vec2 SpriteRenderer::WorldSize() const {
  Vec3 s = Object().LossyScale();
  return {size.x * s.x, size.y * s.y};
}

void SpriteRenderer::Draw(WorldDrawContext& ctx) {
  if (color.a <= 0) return;
  Vec2 c = WorldCenter();
  Vec2 sz = WorldSize();
  // Half the diagonal encloses the picture at any rotation.
  float radius = 0.5f * std::sqrt(sz.x * sz.x + sz.y * sz.y);
  if (!ctx.Visible(c, radius)) return;
  float rot = (followRotation ? Object().Rotation() : 0.0f) + rotationOffset;
  if (!image.empty()) {
    if (ctx.art) ctx.DrawTexture(ctx.art->Image(image), c, sz, rot, color, flipX, flipY);
    return;
  }
  int frame = 0;
  if (animationSpeed != 0) frame = -1;
  if (frame < 0 && animationSpeed != 1 && ctx.art) {
    const ArtCache::Entry& e = ctx.art->Get(shape);
    // Speeds other than 0 and 1 pick the frame here: 10 frames per second at speed 0.5 and time 3
    // gives 15.
    frame = static_cast<int>(ctx.time * e.framesPerSecond * animationSpeed);
  }
  ctx.DrawShape(shape, c, sz, rot, color, flipX, flipY, frame);
}

}  // namespace eng
