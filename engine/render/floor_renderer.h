#pragma once
// A floor of square cells under everything: a picture (the game gives its floor cell) repeated over
// the view, or over [min, max] when `bounded`. Alternate cells differ slightly in tone so that
// the grid reads at a glance without drawing lines.
//
// An opaque, unbounded floor is drawn once into pieces of a few cells square, kept while the
// view's scale and sub-pixel phase stay the same (the render system moves the view in whole
// pixels), and copied each frame: the same pixels for a fraction of the cost of drawing each
// cell. Cells under an opaque wall face of `coveredBy`'s tile map (drawn over them by its tile
// map renderer) are left out. Bounded or see-through floors, and far zooms, are drawn cell by
// cell, as is everything with `cellByCell` set.
#include <SDL.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/ref.h"
#include "engine/math/vec.h"
#include "engine/render/renderable.h"
#include "engine/render/sprite_shape.h"

namespace eng {

class SceneObject;
class Tilemap;

class FloorRenderer : public Renderable {
 public:
  FloorRenderer() { sortingOrder = -100; }  // under everything else by default
  ~FloorRenderer() override;

  SpriteShape shape = SpriteShape::Rect;
  Color color{0.42f, 0.45f, 0.42f, 1};
  float cellSize = 1;
  Vec2 origin{0, 0};      // a cell corner
  float checker = 0.04f;  // tone difference of alternate cells
  bool bounded = false;
  Vec2 min{0, 0}, max{0, 0};
  // The object whose tile map's walls cover the floor (see above); none: no cell is left out.
  Ref<SceneObject> coveredBy;
  bool cellByCell = false;

  void Draw(WorldDrawContext& ctx) override;
  // Pieces drawn since the floor was made (tests check that still frames draw none).
  std::uint64_t PiecesDrawn() const { return piecesDrawn_; }

 private:
  struct Piece {
    int bx = 0, by = 0;  // the block of cells it holds
    int x = 0, y = 0;    // its top left pixel, less the view's whole-pixel offset
    int w = 0, h = 0;
    SDL_Texture* texture = nullptr;
    std::uint64_t used = 0;
  };
  struct Key {
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* art = nullptr;
    float ppu = 0, phaseX = 0, phaseY = 0;
    float cellSize = 0;
    Vec2 origin;
    Color color;
    float checker = 0;
    const Tilemap* map = nullptr;
    std::uint64_t mapVersion = 0;
    bool operator==(const Key&) const = default;
  };
  // Draws cells [x0, x1) x [y0, y1) with `step` cells to a drawn cell, shifted by -shift pixels,
  // leaving out the cells `map` covers.
  void DrawCells(WorldDrawContext& ctx, SDL_Texture* tex, int x0, int x1, int y0, int y1, int step,
                 SDL_Point shift, const Tilemap* map) const;
  const Tilemap* Cover() const;
  Piece* Make(WorldDrawContext& ctx, SDL_Texture* art, int bx, int by, SDL_Point offset,
              const Tilemap* map);
  void DropPieces();

  std::vector<Piece> pieces_;
  Key key_;
  std::weak_ptr<void> cacheLife_;
  class ArtCache* cache_ = nullptr;
  std::uint64_t frame_ = 0;
  std::uint64_t piecesDrawn_ = 0;
};

}  // namespace eng
