#pragma once
// Pictures drawn by code when the window opens. Each shape is a picture in a square (or, for
// rounded boxes, a box of the sprite's proportions) facing up along +y. A shape has a base layer,
// multiplied by the sprite's colour (so white parts take the tint), and a detail layer drawn on
// top untinted (outlines, highlights).
//
// The engine draws the plain shapes below; a game registers its own pictures (RegisterArt in
// art.h) under the ids from RegisteredShape(0) on.
namespace eng {

enum class SpriteShape : int {
  Rect,         // a plain white box
  RoundedRect,  // a box with rounded corners of the sprite's proportions
  Circle,       // a disc
  SoftCircle,   // a disc fading out to its edge (glows, particles)
  Ring,         // a circle outline
  Shadow,       // a soft dark blot to put under things
  Smoke,        // a puffy soft blob (dust, smoke particles)
  Star,         // a five-pointed star
  Count         // the number of plain shapes: the first id a game registers
};

// The id of the n-th registered picture.
constexpr SpriteShape RegisteredShape(int n) {
  return static_cast<SpriteShape>(static_cast<int>(SpriteShape::Count) + n);
}

const char* SpriteShapeName(SpriteShape shape);

}  // namespace eng
