#pragma once
// A colour gradient over 0..1: colour keys and alpha keys, each sorted by time and blended
// linearly. Before the first key the first key holds, after the last the last. A gradient without
// colour keys is white; without alpha keys it is opaque. Used for particle colour over lifetime,
// trail colour along the trail and the skins' particle colours.
#include <vector>

#include "engine/math/vec.h"

namespace eng {

struct GradientColorKey {
  Color color;  // red, green and blue are used; alpha comes from the alpha keys
  float time = 0;
};

struct GradientAlphaKey {
  float alpha = 1;
  float time = 0;
};

class Gradient {
 public:
  Gradient() = default;
  Gradient(std::vector<GradientColorKey> colorKeys, std::vector<GradientAlphaKey> alphaKeys) {
    SetKeys(std::move(colorKeys), std::move(alphaKeys));
  }
  // One colour all along, with its own alpha.
  static Gradient Solid(Color c);
  // From one colour (and its alpha) at 0 to another at 1.
  static Gradient Blend(Color from, Color to);

  // Keys are sorted by time; times outside 0..1 are clamped.
  void SetKeys(std::vector<GradientColorKey> colorKeys, std::vector<GradientAlphaKey> alphaKeys);
  const std::vector<GradientColorKey>& ColorKeys() const { return colorKeys_; }
  const std::vector<GradientAlphaKey>& AlphaKeys() const { return alphaKeys_; }

  // The colour at `t` (clamped to 0..1).
  Color Evaluate(float t) const;
  bool operator==(const Gradient&) const;

 private:
  std::vector<GradientColorKey> colorKeys_;
  std::vector<GradientAlphaKey> alphaKeys_;
};

}  // namespace eng
