/*
 * Maps an offset to a world point: scaled first, along the object's own axes, then rotated, then
 * moved to its position.
 */
#include "engine/render/renderable.h"

#include "engine/core/scene_object.h"
#include "engine/math/angles.h"

namespace eng {

Vec2 Renderable::PointOnObject(Vec2 offset) const {
  const SceneObject& o = Object();
  const Vec2 here = o.Position().xy();
  if (offset.x == 0 && offset.y == 0) return here;
  const Vec3 s = o.LossyScale();
  return here + Rotate(Vec2{offset.x * s.x, offset.y * s.y}, o.Rotation());
}

}  // namespace eng
