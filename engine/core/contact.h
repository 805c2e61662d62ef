#pragma once
// What a behaviour hears about a physics contact, after the step that made it.
#include "engine/math/vec.h"

namespace eng {

class SceneObject;
class Collider;  // engine/physics

struct Contact {
  SceneObject* other = nullptr;       // the object touched
  Collider* otherCollider = nullptr;  // the collider of `other` involved
  Collider* ownCollider = nullptr;    // the receiver's collider involved
  Vec2 point;                         // first contact point (solid contacts only)
  Vec2 normal;                        // from `other` towards the receiver (solid contacts only)
  Vec2 relativeVelocity;
};

}  // namespace eng
