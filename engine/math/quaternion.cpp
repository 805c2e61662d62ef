#include "engine/math/quaternion.h"

#include <cmath>

#include "engine/math/angles.h"

namespace eng {

Quat Quat::FromZDegrees(float degrees) {
  float half = degrees * kDegToRad * 0.5f;
  return {0.0f, 0.0f, std::sin(half), std::cos(half)};
}

float Quat::ZDegrees() const {
  // The z Euler angle of the rotation; for a pure z-turn this is 2 atan2(z, w).
  float sinZ = 2.0f * (w * z + x * y);
  float cosZ = 1.0f - 2.0f * (y * y + z * z);
  return WrapAngle(std::atan2(sinZ, cosZ) * kRadToDeg);
}

Quat Quat::Normalized() const {
  float len = std::sqrt(x * x + y * y + z * z + w * w);
  if (len < 1e-12f) return Identity();
  return {x / len, y / len, z / len, w / len};
}

}  // namespace eng
