#pragma once
// A circle collider: `radius` (times the larger of the object's x and y scale) around the offset.
#include "engine/physics/collider.h"

namespace eng {

class CircleCollider : public Collider {
 public:
  explicit CircleCollider(float radius = 0.5f, Vec2 offset = {});
  float Radius() const { return radius_; }
  void SetRadius(float radius);

 protected:
  void BuildShapes(std::vector<ColliderShape>& out, Vec2 scale) const override;

 private:
  float radius_;
};

}  // namespace eng
