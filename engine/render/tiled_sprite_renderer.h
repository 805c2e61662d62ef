#pragma once
// Draws one picture at many places: many like cells of a grid in one renderable. Each
// place is drawn as a SpriteRenderer on an unscaled object standing there would draw it (the
// same centre, size, turn and tint), in the order the places were added; only the places near
// the view are looked at. With no place it draws once where its object stands, as a
// SpriteRenderer (a copy made on its own).
#include <cstdint>
#include <vector>

#include "engine/math/point_buckets.h"
#include "engine/math/vec.h"
#include "engine/render/renderable.h"
#include "engine/render/sprite_shape.h"

namespace eng {

class TiledSpriteRenderer : public Renderable {
 public:
  TiledSpriteRenderer() = default;
  TiledSpriteRenderer(SpriteShape s, Vec2 sz, Color c, int order) : shape(s), size(sz), color(c) {
    sortingOrder = order;
  }

  SpriteShape shape = SpriteShape::Rect;
  Vec2 size{1, 1};
  Color color = Color::White();
  Vec2 offset{0, 0};  // turns with the place when followRotation
  bool followRotation = true;
  float rotationOffset = 0;

  // `center` in the object's space (the object should stand at the origin, unturned).
  void AddPlace(Vec2 center, float angle);
  std::size_t PlaceCount() const { return places_.size(); }

  void Draw(WorldDrawContext& ctx) override;

 private:
  struct Place {
    Vec2 center;
    float angle;
  };
  void Index();

  std::vector<Place> places_;
  // Places by squares of eight world units, for the view test.
  PointBuckets buckets_{8};
  bool indexed_ = false;
  std::vector<std::uint32_t> visible_;
};

}  // namespace eng
