#pragma once
// A floor of square cells under everything: a picture (the game gives its floor cell) repeated over
// the view, or over [min, max] when `bounded`. Alternate cells differ slightly in tone so that
// the grid reads at a glance without drawing lines.
#include "engine/math/vec.h"
#include "engine/render/renderable.h"
#include "engine/render/sprite_shape.h"

namespace eng {

class FloorRenderer : public Renderable {
 public:
  FloorRenderer() { sortingOrder = -100; }  // under everything else by default

  SpriteShape shape = SpriteShape::Rect;
  Color color{0.42f, 0.45f, 0.42f, 1};
  float cellSize = 1;
  Vec2 origin{0, 0};      // a cell corner
  float checker = 0.04f;  // tone difference of alternate cells
  bool bounded = false;
  Vec2 min{0, 0}, max{0, 0};

  void Draw(DrawContext& ctx) override;
};

}  // namespace eng
