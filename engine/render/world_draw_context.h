#pragma once
// Private to the renderer: what a renderable needs to draw one frame. World points map to window
// pixels (y down, as SDL has it) through the active camera's view.
#include <SDL.h>

#include <cmath>
#include <vector>

#include "engine/math/vec.h"
#include "engine/render/sprite_shape.h"

namespace eng {

class ArtCache;

// Collects triangles of one texture (or none) and draws them in one call.
class GeometryBatch {
 public:
  void Clear() {
    vertices_.clear();
    indices_.clear();
  }
  bool Empty() const { return indices_.empty(); }
  int Vertex(SDL_FPoint p, SDL_Color c, SDL_FPoint uv = {0, 0}) {
    vertices_.push_back({p, c, uv});
    return static_cast<int>(vertices_.size()) - 1;
  }
  void Triangle(int a, int b, int c) {
    indices_.push_back(a);
    indices_.push_back(b);
    indices_.push_back(c);
  }
  // Corners in order around the quad; uv spans the whole texture.
  void Quad(SDL_FPoint p0, SDL_FPoint p1, SDL_FPoint p2, SDL_FPoint p3, SDL_Color c);
  void Quad(SDL_FPoint p0, SDL_FPoint p1, SDL_FPoint p2, SDL_FPoint p3, SDL_Color c0, SDL_Color c1,
            SDL_Color c2, SDL_Color c3);
  // Draws and clears.
  void Flush(SDL_Renderer* renderer, SDL_Texture* texture);

 private:
  std::vector<SDL_Vertex> vertices_;
  std::vector<int> indices_;
};

SDL_Color ToSdl(Color c);

// Draws the world through the camera; the interface draws with its own eng::ui::DrawContext.
class WorldDrawContext {
 public:
  SDL_Renderer* renderer = nullptr;
  ArtCache* art = nullptr;
  Vec2 center;    // world point at the middle of the window
  float ppu = 1;  // pixels per world unit
  int width = 0, height = 0;
  double time = 0;              // scaled game time, for animations
  GeometryBatch batch;          // scratch space, reused between renderables
  std::vector<SDL_Rect> rects;  // scratch space too
  int drawCalls = 0;

  SDL_FPoint ToPixel(Vec2 w) const {
    return {(w.x - center.x) * ppu + static_cast<float>(width) * 0.5f,
            static_cast<float>(height) * 0.5f - (w.y - center.y) * ppu};
  }
  // Rounded to whole pixels: cells that share an edge then share it exactly (the software
  // renderer leaves hairline gaps between triangles that meet at fractional pixels).
  SDL_FPoint ToPixelSnapped(Vec2 w) const {
    SDL_FPoint p = ToPixel(w);
    return {std::round(p.x), std::round(p.y)};
  }
  Vec2 ViewMin() const;
  Vec2 ViewMax() const;
  // True when a circle of `radius` around `p` touches the view.
  bool Visible(Vec2 p, float radius) const;

  // Draws a shape's picture (base tinted, then detail) centred on `center`, `size` world units,
  // turned `rotation` degrees counter-clockwise.
  void DrawShape(SpriteShape shape, Vec2 center, Vec2 size, float rotation, Color tint,
                 bool flipX = false, bool flipY = false, int frame = -1);
  void DrawTexture(SDL_Texture* texture, Vec2 center, Vec2 size, float rotation, Color tint,
                   bool flipX = false, bool flipY = false);
};

}  // namespace eng
