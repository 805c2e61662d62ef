#pragma once
// Angles in degrees. A heading is counter-clockwise with 0 meaning "up along +y", which is how
// scene objects and physics bodies are rotated.
#include "engine/math/vec.h"

namespace eng {

inline constexpr float kRadToDeg = 57.29578f;
inline constexpr float kDegToRad = 1.0f / kRadToDeg;

// t wrapped into [0, length]; used to bring angles into one turn.
float Wrap(float t, float length);
// An angle brought into [0, 360).
float WrapAngle(float degrees);
// The shortest signed turn from `from` to `to`, in (-180, 180].
float AngleDelta(float from, float to);
// Heading of a direction: atan2(y, x) in degrees minus 90, so (0, 1) is 0 and (-1, 0) is 90.
float HeadingOf(Vec2 direction);
// The unit "up" direction of an object turned by `degrees`: the inverse of HeadingOf.
Vec2 HeadingDirection(float degrees);
// `v` turned counter-clockwise by `degrees`.
Vec2 Rotate(Vec2 v, float degrees);
// Unsigned angle between two vectors in degrees, 0..180; 0 when the product of their lengths is
// below 1e-15 (a zero vector has no direction to compare).
float AngleBetween(Vec2 a, Vec2 b);

// Exactly `AngleBetween(a, b) < limit`, but a pair clearly wider than the limit is turned away
// by its cosine, without the arc cosine (cheap when many pairs are tested and most are wide).
class AngleBelow {
 public:
  explicit AngleBelow(float limit);
  bool operator()(Vec2 a, Vec2 b) const;

 private:
  float limit_;
  double rejectBelow_;  // a cosine below this is an angle well above the limit
};

}  // namespace eng
