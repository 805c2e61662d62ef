#pragma once
// The colours of keys and gates: a key opens the gates of its colour. Shared by the actors, the
// interface's key inventory and the level generator's halls.
#include <cstdint>

#include "engine/render/sprite_shape.h"

namespace game {

enum class KeyType : std::int32_t { Red = 0, Green = 1, Blue = 2, Yellow = 3, None = 4 };

// Each colour has a symbol of its own on the key, its gates and the held key in the interface,
// so that players who cannot tell red from green (or blue from yellow) still tell them apart.
// Dark on the colour, in a light rim.
inline eng::SpriteShape KeyMark(KeyType type) {
  switch (type) {
    case KeyType::Red:
      return eng::SpriteShape::MarkCircle;
    case KeyType::Green:
      return eng::SpriteShape::MarkTriangle;
    case KeyType::Blue:
      return eng::SpriteShape::MarkSquare;
    default:
      return eng::SpriteShape::MarkDiamond;
  }
}

}  // namespace game
