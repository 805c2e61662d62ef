#pragma once
// Draws the Tilemap on the same scene object. Solid tiles are walls: a textured face in the
// tile's colour, a bevel (lit top and left edges, shaded bottom and right) wherever the wall
// meets open floor, and a soft drop shadow on the floor. A tile whose spriteId is a SpriteShape
// id is drawn as that shape filling the cell; other open tiles are flat squares of their colour.
// Only the cells in view are visited.
#include "engine/math/vec.h"
#include "engine/render/renderable.h"
#include "engine/render/sprite_shape.h"

namespace eng {

class TilemapRenderer : public Renderable {
 public:
  TilemapRenderer() { sortingOrder = 0; }

  SpriteShape wallFace = SpriteShape::Rect;  // the picture of a wall cell's face

  float bevel = 0.16f;  // share of a cell
  bool drawShadow = true;
  Vec2 shadowOffset{0.14f, -0.2f};  // share of a cell
  float shadowAlpha = 0.38f;

  void Draw(WorldDrawContext& ctx) override;
};

}  // namespace eng
