#pragma once
// Draws one picture on its scene object: a procedural shape (see sprite_shape.h) or a PNG image.
// The picture is centred on the object (plus `offset`, which turns with it), `size` world units
// big times the object's scale, turned with the object, tinted by `color` (alpha included).
// Hiding a sprite is disabling the behaviour or deactivating its object.
#include <string>

#include "engine/math/vec.h"
#include "engine/render/renderable.h"
#include "engine/render/sprite_shape.h"

namespace eng {

class SpriteRenderer : public Renderable {
 public:
  SpriteRenderer() = default;
  explicit SpriteRenderer(SpriteShape s, Vec2 sz = {1, 1}, Color c = Color::White(), int order = 0)
      : shape(s), size(sz), color(c) {
    sortingOrder = order;
  }

  SpriteShape shape = SpriteShape::Rect;
  Vec2 size{1, 1};
  Color color = Color::White();
  Vec2 offset{0, 0};
  bool flipX = false, flipY = false;
  // When false the picture (and its offset) stays upright whatever the object's rotation
  // (shadows, labels).
  bool followRotation = true;
  // Extra turn of the picture relative to the object, degrees counter-clockwise.
  float rotationOffset = 0;
  // Animated shapes play at their own speed times this; 0 holds the first frame.
  float animationSpeed = 1;
  // A PNG file to draw instead of the shape (read once, through SDL_RWops).
  std::string image;

  Color GetColor() const { return color; }
  void SetColor(Color c) { color = c; }

  // The picture's centre and size in the world, as drawn now.
  Vec2 WorldCenter() const;
  Vec2 WorldSize() const;

  void Draw(WorldDrawContext& ctx) override;
};

}  // namespace eng
