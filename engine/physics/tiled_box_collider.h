#pragma once
// A box collider repeated at many places of its object: one static shape per place, all on one
// body, so many like boxes on a grid cost one object rather than one each. Each place
// has its own centre and turn in the object's space; the box (`size`, the offset turned with the
// place) is the same at every place. Contacts are per shape: a body touching two places hears
// two begins, as it would from two objects.
// With no place it is one box where its object stands, as a BoxCollider (a copy made on its
// own). Places added after the collider is built take effect at Refresh.
#include <vector>

#include "engine/physics/collider.h"

namespace eng {

class TiledBoxCollider : public Collider {
 public:
  struct Place {
    Vec2 center;
    float angle = 0;  // degrees, counter-clockwise
  };

  explicit TiledBoxCollider(Vec2 size = {1, 1}, Vec2 offset = {});
  Vec2 Size() const { return size_; }
  void AddPlace(Vec2 center, float angle) { places_.push_back({center, angle}); }
  const std::vector<Place>& Places() const { return places_; }

 protected:
  void BuildShapes(std::vector<ColliderShape>& out, Vec2 scale) const override;

 private:
  Vec2 size_;
  std::vector<Place> places_;
};

}  // namespace eng
