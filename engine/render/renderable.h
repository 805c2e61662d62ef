#pragma once
// The base of every behaviour the world renderer draws (sprites, particles, trails, tile maps,
// floors). Each frame the scene's render system collects the enabled renderables on active
// objects, orders them and calls Draw with the active camera's view.
//
// Order: lower `sortingOrder` first (so higher is on top); within one order, objects farther
// away (larger z) first; then scene order. Headless nothing is drawn, but particles and trails
// still simulate so that their lifetimes behave the same.
#include "engine/core/behaviour.h"
#include "engine/math/vec.h"

namespace eng {

class WorldDrawContext;

class Renderable : public Behaviour {
 public:
  int sortingOrder = 0;

  // Draws in the view of `ctx` (only called while a window exists).
  virtual void Draw(WorldDrawContext& ctx) = 0;

 protected:
  // The world point at `offset` from the object, turning and scaling with it: where a child
  // object at that local position would be. Lets one object carry several drawings.
  Vec2 PointOnObject(Vec2 offset) const;
};

}  // namespace eng
