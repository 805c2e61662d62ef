// The circle and box colliders.
#include <algorithm>
#include <cmath>

#include "engine/physics/box_collider.h"
#include "engine/physics/circle_collider.h"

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
  s.center = {Offset().x * scale.x, Offset().y * scale.y};
  s.halfSize = {std::fabs(size_.x * scale.x) * 0.5f, std::fabs(size_.y * scale.y) * 0.5f};
  out.push_back(s);
}

}  // namespace eng
