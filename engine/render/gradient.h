#pragma once
// A colour gradient over 0..1: colour keys and alpha keys, each sorted by time and blended
// linearly. Before the first key the first key holds, after the last the last. A gradient without
// colour keys is white; without alpha keys it is opaque. Used for particle colour over lifetime,
// trail colour along the trail and the skins' particle colours.
#include <algorithm>
#include <array>
#include <cstddef>
#include <initializer_list>
#include <span>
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

// The keys of one kind: the usual few inline, more on the heap. Effects copy gradients often
// (every particle system and skin holds one) and a copy then costs no allocation.
template <class Key>
class GradientKeys {
 public:
  void Assign(std::vector<Key>&& keys) {
    size_ = keys.size();
    if (size_ <= kInline) {
      std::copy(keys.begin(), keys.end(), inline_.begin());
      heap_ = {};
    } else {
      heap_ = std::move(keys);
    }
  }
  void Assign(std::initializer_list<Key> keys) {
    if (keys.size() > kInline) return Assign(std::vector<Key>(keys));
    std::copy(keys.begin(), keys.end(), inline_.begin());
    size_ = keys.size();
    heap_ = {};
  }
  std::span<const Key> View() const {
    return size_ <= kInline ? std::span<const Key>(inline_.data(), size_)
                            : std::span<const Key>(heap_);
  }

 private:
  static constexpr std::size_t kInline = 4;
  std::array<Key, kInline> inline_{};
  std::vector<Key> heap_;
  std::size_t size_ = 0;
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
  std::span<const GradientColorKey> ColorKeys() const { return colorKeys_.View(); }
  std::span<const GradientAlphaKey> AlphaKeys() const { return alphaKeys_.View(); }

  // The colour at `t` (clamped to 0..1).
  Color Evaluate(float t) const;
  bool operator==(const Gradient&) const;

 private:
  GradientKeys<GradientColorKey> colorKeys_;
  GradientKeys<GradientAlphaKey> alphaKeys_;
};

}  // namespace eng
