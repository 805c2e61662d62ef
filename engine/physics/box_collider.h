#pragma once
// A box collider: a `size` rectangle (times the object's scale) centred on the offset, turned
// with the object.
#include "engine/physics/collider.h"

namespace eng {

class BoxCollider : public Collider {
 public:
  explicit BoxCollider(Vec2 size = {1, 1}, Vec2 offset = {});
  Vec2 Size() const { return size_; }
  void SetSize(Vec2 size);

 protected:
  void BuildShapes(std::vector<ColliderShape>& out, Vec2 scale) const override;

 private:
  Vec2 size_;
};

}  // namespace eng
