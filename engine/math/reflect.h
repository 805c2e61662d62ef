#pragma once
// Reflection of a velocity off a surface, as a ball bounces off a wall.
#include "engine/math/vec.h"

namespace eng {

// v - 2 (v . n) n. `normal` should be of unit length; it is used as given.
constexpr Vec2 Reflect(Vec2 v, Vec2 normal) {
  return v - normal * (2.0f * Dot(v, normal));
}

}  // namespace eng
