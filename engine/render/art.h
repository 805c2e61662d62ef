#pragma once
// Drawing the procedural art (the plain shapes and the pictures a game registers) into plain
// pixel buffers (no window needed, so it is testable).
// Shapes are painted with signed distance functions: every edge is anti-aliased and the same
// picture can be made at any resolution.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/render/sprite_shape.h"

namespace eng {

// Straight-alpha RGBA, 8 bits each, bytes in the order R, G, B, A; rows top to bottom.
struct Pixmap {
  int width = 0, height = 0;
  std::vector<std::uint8_t> rgba;
  bool Empty() const { return width == 0 || height == 0; }
  std::uint8_t AlphaAt(int x, int y) const { return rgba[(y * width + x) * 4 + 3]; }
};

struct ArtImage {
  std::vector<Pixmap> frames;  // the base layer, one picture per animation frame
  Pixmap detail;               // may be empty
  float framesPerSecond = 0;   // for animated shapes
};

// Paints a registered picture `height` pixels high (and square).
using ArtPainter = std::function<ArtImage(int height)>;
// Registers a picture under `shape` (from RegisteredShape(0) on): its name, the pixel size it is
// drawn at by default (its longest side) and its painter. Registering an id again replaces it.
void RegisterArt(SpriteShape shape, std::string name, int defaultSize, ArtPainter paint);
// One past the highest id that draws: the plain shapes, then the registered pictures.
int ArtShapeCount();

// The pixel size a shape is drawn at by default (its longest side).
int DefaultArtSize(SpriteShape shape);
// Draws `shape` into a picture `height` pixels high; `aspect` (width / height) matters only for
// rounded boxes, the others are square. An id nobody registered draws as a plain box.
ArtImage DrawArt(SpriteShape shape, int height, float aspect = 1.0f);

}  // namespace eng
