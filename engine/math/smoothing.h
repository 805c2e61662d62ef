#pragma once
// Critically damped smoothing towards a target, one frame at a time. The caller keeps `velocity`
// between frames (start it at zero). A smaller `smoothTime` (seconds, roughly the time to reach
// the target) moves faster. There is no speed limit, and the result never passes the target.
#include "engine/math/vec.h"

namespace eng {

float DampedSmooth(float current, float target, float& velocity, float smoothTime, float deltaTime);
// Angles in degrees: turns the shorter way round (350 towards 10 goes up through 360). The result
// is not wrapped, so it may leave [0, 360).
float DampedSmoothAngle(float current, float target, float& velocity, float smoothTime,
                        float deltaTime);
Vec2 DampedSmooth(Vec2 current, Vec2 target, Vec2& velocity, float smoothTime, float deltaTime);

}  // namespace eng
