// The circle, box and tiled box colliders.
#include <algorithm>
#include <cmath>

#include "engine/math/angles.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/circle_collider.h"
#include "engine/physics/tiled_box_collider.h"

namespace eng {

CircleCollider::CircleCollider(float radius, Vec2 offset) : radius_(radius) {
  SetOffset(offset);
}

void CircleCollider::SetRadius(float radius) {
  radius_ = radius;
  Refresh();
}

void CircleCollider::BuildShapes(std::vector<ColliderShape>& out, Vec2 scale) const {
  ColliderShape s;
  s.circle = true;
  s.center = {Offset().x * scale.x, Offset().y * scale.y};
  // A circle cannot stretch into an ellipse, so the larger scale magnitude wins: radius 0.5 at
  // scale (2, -3) becomes 1.5.
  s.radius = radius_ * std::max(std::fabs(scale.x), std::fabs(scale.y));
  out.push_back(s);
}

BoxCollider::BoxCollider(Vec2 size, Vec2 offset) : size_(size) {
  SetOffset(offset);
}

void BoxCollider::SetSize(Vec2 size) {
  size_ = size;
  Refresh();
}

void BoxCollider::BuildShapes(std::vector<ColliderShape>& out, Vec2 scale) const {
  ColliderShape s;
  s.circle = false;
  // The offset keeps the scale's sign, so a mirrored object carries its box to the other side.
  s.center = {Offset().x * scale.x, Offset().y * scale.y};
  // Half extents must stay non-negative under a mirroring scale: size (2, 1) at scale (-3, 1)
  // gives (3, 0.5).
  s.halfSize = {std::fabs(size_.x * scale.x) * 0.5f, std::fabs(size_.y * scale.y) * 0.5f};
  out.push_back(s);
}

TiledBoxCollider::TiledBoxCollider(Vec2 size, Vec2 offset) : size_(size) {
  SetOffset(offset);
}

void TiledBoxCollider::BuildShapes(std::vector<ColliderShape>& out, Vec2 scale) const {
  const Vec2 half{std::fabs(size_.x * scale.x) * 0.5f, std::fabs(size_.y * scale.y) * 0.5f};
  const Vec2 offset{Offset().x * scale.x, Offset().y * scale.y};
  if (places_.empty()) {  // a copy of its own: one box where the object stands
    ColliderShape s;
    s.circle = false;
    s.center = offset;
    s.halfSize = half;
    out.push_back(s);
    return;
  }
  // Shapes are appended, so room is reserved on top of what `out` already holds.
  out.reserve(out.size() + places_.size());
  for (const Place& p : places_) {
    ColliderShape s;
    s.circle = false;
    // The offset is scaled first, then turned with its place, so its scale follows the box's own
    // axes: offset (1, 0) at scale (2, 1) and 90 degrees adds (0, 2).
    s.center = Vec2{p.center.x * scale.x, p.center.y * scale.y} + Rotate(offset, p.angle);
    s.halfSize = half;
    s.angle = p.angle;
    out.push_back(s);
  }
}

}  // namespace eng
