#pragma once
// Private to the physics bridge: every Box2D fixture we make carries its Collider in its user data.
#include <box2d/box2d.h>

namespace eng {

class Collider;

inline Collider* ColliderOf(b2Fixture* f) {
  return reinterpret_cast<Collider*>(f->GetUserData().pointer);
}

}  // namespace eng
