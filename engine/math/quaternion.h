#pragma once
// Rotations as unit quaternions, the form level documents store them in. The game turns things
// only about the depth axis: a turn by t degrees is (0, 0, sin t/2, cos t/2).
namespace eng {

struct Quat {
  float x = 0, y = 0, z = 0, w = 1;
  constexpr bool operator==(const Quat&) const = default;

  static constexpr Quat Identity() { return {}; }
  // A counter-clockwise turn by `degrees` about the depth axis.
  static Quat FromZDegrees(float degrees);
  // The turn about the depth axis in [0, 360). Any tilt about x or y is ignored, so a quaternion
  // read from a file that is not a pure z-turn still gives its heading.
  float ZDegrees() const;
  // Scaled to unit length; a zero quaternion becomes the identity.
  Quat Normalized() const;
};

}  // namespace eng
